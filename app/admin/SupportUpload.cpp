#include "app/admin/SupportUpload.h"

#include "platform/late/LateLibrary.h"

namespace SupportUpload {

namespace {

struct UploadApi {
    SupportUploadEntry upload = nullptr;
};

const UploadApi* Module(QString* why)
{
    static const QByteArray path = late::BesideCore("libsonavel_upload.so");
    return late::Bound<UploadApi>(path.constData(), "The support file upload module", why, [](UploadApi& api) {
        return late::Entries{{"sonavel_support_upload", api.upload}};
    });
}

} // namespace

bool Post(const Request& request, Outcome& outcome, QString* why)
{
    const UploadApi* api = Module(why);
    if (!api)
        return false;
    api->upload(request, outcome);
    return true;
}

} // namespace SupportUpload
