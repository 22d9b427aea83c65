// Rich text: any bytes to plain text (as the file's bytes and as the text the program read from a
// file) and into a document, as the rich text boxes load it.
#include "fuzz/support/FuzzSupport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/vbrt/Ansi.h"

#include <QTextDocument>

SONAVEL_FUZZ_APPLICATION(Gui)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    rtf::LooksLikeRtf(bytes);
    rtf::RtfToPlainText(bytes);
    const QString text = vbrt::FromAnsi(bytes);
    rtf::RtfToPlainText(text);
    QTextDocument document;
    rtf::RtfToDocument(text, document);
    rtf::DocumentPlainText(document);
    return 0;
}
