/*
 * Builds support files from a test station, opens them with outside tools to see what went in, and
 * uploads them to a local HTTPS server to see what is sent. The work runs in a fixed order:
 * AddContents collects files in the generator, Generate packs them, and Upload posts the result
 * and returns a number for the outcome. The server is a Python child process that leaves the
 * posted body and the sender's address as files in its folder, where the tests read them. The
 * fixture gives the generator complete sender details, which single tests then spoil to see the
 * refusals.
 */
#include "app/admin/SupportFileGenerator.h"

#include "AdminTestSupport.h"
#include "BackupTestSupport.h"
#include "app/admin/Sonavel_FNDataFolder.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

using namespace SupportFile;
using backuptest::ReadAll;
using backuptest::RunPython;
using backuptest::RunTool;
using backuptest::WriteFile;

// A local HTTPS server with a certificate of a throwaway authority: it stores each posted body
// and answers with the status it was started with.
class HttpsServer {
public:
    // Makes an authority, signs a server certificate with it and runs the server. It returns true
    // only after the server has reported its port, so Url and Authority are usable from then on.
    bool Start(int status)
    {
        folder = testsupport::TestPath("https");
        QDir().mkpath(folder);
        // A failed command is reported with its output, and the returned value lets the chain
        // below stop at the first failure.
        auto openssl = [this](const QStringList& arguments) {
            QString output;
            const int rc = RunTool("openssl", arguments, &output);
            EXPECT_EQ(rc, 0) << output.toStdString();
            return rc == 0;
        };
        // A client compares the host it called with these names. They go in through a file because
        // openssl x509 -req does not take extensions over from the request by default.
        WriteFile(folder + "/ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        // The order matters, as each command reads files the earlier ones wrote: first the
        // authority, then the server's key and request, then the signature. With -nodes the keys
        // have no passphrase, so the server can load them without a prompt.
        if (!openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/ca.key", "-out",
                      folder + "/ca.pem", "-days", "2", "-subj", "/CN=Throwaway Test Authority"}) ||
            !openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/server.key", "-out",
                      folder + "/server.csr", "-subj", "/CN=localhost"}) ||
            !openssl({"x509", "-req", "-in", folder + "/server.csr", "-CA", folder + "/ca.pem", "-CAkey",
                      folder + "/ca.key", "-CAcreateserial", "-out", folder + "/server.pem", "-days", "2", "-extfile",
                      folder + "/ext.cnf"}))
            return false;
        // Port 0 lets the system pick a free port, and the script prints it once the socket is
        // listening, so a connection straight after Start succeeds. The flush is needed because
        // output to a pipe is buffered and the parent would wait in vain. The handler writes both
        // files before it sends the status, so they are there when the client has its answer.
        const QString script =
            QStringLiteral("import http.server, ssl, sys\n"
                           "folder, status = sys.argv[1], int(sys.argv[2])\n"
                           "class Handler(http.server.BaseHTTPRequestHandler):\n"
                           "    def do_POST(self):\n"
                           "        body = self.rfile.read(int(self.headers['Content-Length']))\n"
                           "        open(folder + '/posted.bin', 'wb').write(body)\n"
                           "        open(folder + '/email.txt', 'w').write(self.headers.get('X-Sender-Email', ''))\n"
                           "        self.send_response(status)\n"
                           "        self.send_header('Content-Length', '0')\n"
                           "        self.end_headers()\n"
                           "    def log_message(self, *args):\n"
                           "        pass\n"
                           "server = http.server.HTTPServer(('127.0.0.1', 0), Handler)\n"
                           "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                           "context.load_cert_chain(folder + '/server.pem', folder + '/server.key')\n"
                           "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
                           "print(server.server_address[1], flush=True)\n"
                           "server.serve_forever()\n");
        process.start(testsupport::SystemPython(), {"-c", script, folder, QString::number(status)});
        // The first output is the port. If the script ends early or stays silent for 20 seconds,
        // the start counts as failed.
        if (!process.waitForStarted() || !process.waitForReadyRead(20000))
            return false;
        // toInt gives 0 for text that is no number, so the check for a positive port also catches
        // unexpected output.
        port = QString::fromLatin1(process.readLine()).trimmed().toInt();
        return port > 0;
    }
    // The script serves forever, so it has to be killed; waiting for its end keeps the QProcess
    // from being destroyed while the child still runs.
    ~HttpsServer()
    {
        process.kill();
        process.waitForFinished();
    }
    // Uses the name localhost, which is among the names in the certificate.
    QString Url() const { return QStringLiteral("https://localhost:%1/upload").arg(port); }
    // Hands out the authority's certificate and not the server's own, so a client accepts the
    // server through the chain. The result is empty when the file cannot be opened, as before
    // Start.
    QByteArray Authority() const
    {
        QFile pem(folder + "/ca.pem");
        return pem.open(QIODevice::ReadOnly) ? pem.readAll() : QByteArray();
    }

    QString folder;
    QProcess process;
    int port = 0;
};

class SupportFileTest : public admintest::AdminStationTest {
protected:
    void SetUp() override
    {
        admintest::AdminStationTest::SetUp();
        scratch = testsupport::TestPath("scratch");
        QDir().mkpath(scratch);
        generator.Details = {"Pat Example", "pat@example.org"};
        generator.Title = "Sonavel v3.1.53 Support File for Example Radio";
        generator.Reason = "The logs do not send";
    }
    // Builds a file of the station's contents; its listing.
    QStringList build()
    {
        ContentOptions options;
        options.DatabaseFile = path;
        // The range of 5 to 6 March 2024 takes in the files the tests name 240305, year, month and
        // day in two digits each.
        options.StartDate = QDate(2024, 3, 5);
        options.EndDate = QDate(2024, 3, 6);
        options.DebugFolder = testsupport::TestPath("debug");
        EXPECT_TRUE(AddContents(generator, options, scratch));
        EXPECT_EQ(generator.Generate(true), 0);
        QString listing;
        // The -Z1 listing is one bare name per line; the empty part after the last line end is
        // dropped.
        EXPECT_EQ(RunTool("unzip", {"-Z1", generator.BuiltFile()}, &listing), 0);
        return listing.split('\n', Qt::SkipEmptyParts);
    }
    QString scratch;
    SupportFileGenerator generator;
};

TEST_F(SupportFileTest, TheFileHoldsSnapshotsAndNoSecrets)
{
    // A connection text with a password in the registry, a password hash in the directory.
    registry::RegistryStore machine(registry::Part::Machine);
    // The connection text mixes a password with harmless parts, so the test can tell a removed
    // password from a removed entry.
    ASSERT_TRUE(machine.setString("SOFTWARE\\Veltrane\\Sonavel\\Engines", "Connect",
                                  "Provider=PG;Server=db;Uid=sonavel;Pwd=TopSecret42;"));
    ASSERT_TRUE(machine.setString("SOFTWARE\\Veltrane\\Sonavel", "DatabasePath", "/srv/data"));
    {
        jet::DatabasePtr db = jet::OpenDatabase(VTDirectory::clsVTDirectoryLocal::DatabasePath());
        // Every contact gets the same recognisable text as its hash, which can later be searched
        // for in the bytes of the copy.
        db->Execute("UPDATE Contacts SET PasswordHash = '$argon2id$v=19$HashThatMustStay'");
        db->Close();
    }
    // The logs lie in a folder named after the database without its extension: station.mdb has its
    // logs in station/LOGS.
    const QString database = QFileInfo(path).absolutePath() + "/" + QFileInfo(path).completeBaseName();
    WriteFile(database + "/LOGS/240305.log", "scheduled");
    WriteFile(database + "/LOGS/240305.hst", "history");
    WriteFile(testsupport::TestPath("debug/trace.log"), "trace");
    WriteFile(testsupport::TestPath("debug/old.dbg"), "dbg");
    WriteFile(testsupport::TestPath("debug/notes.txt"), "not sent");

    const QStringList names = build();
    for (const char* expected : {"Support.txt", "Registry.txt", "Files/station.mdb", "Files/240305.log",
                                 "Files/240305.hst", "Files/Directory.mdb", "Files/trace.log", "Files/old.dbg"})
        EXPECT_TRUE(names.contains(expected)) << expected << " in " << names.join(',').toStdString();
    // Of the three files in the debug folder the .log and the .dbg are taken, the .txt is not.
    EXPECT_FALSE(names.contains("Files/notes.txt"));
    // Has unzip read every entry and compare its checksum, so a damaged archive fails here.
    EXPECT_EQ(RunTool("unzip", {"-t", "-q", generator.BuiltFile()}), 0);

    const QString out = testsupport::TestPath("out");
    ASSERT_EQ(RunTool("unzip", {"-q", "-o", generator.BuiltFile(), "-d", out}), 0);
    const QByteArray registryText = ReadAll(out + "/Registry.txt");
    EXPECT_TRUE(registryText.contains("/srv/data"));
    // The user name beside the password stays, so just the password's value was taken out of the
    // connection text.
    EXPECT_TRUE(registryText.contains("Uid=sonavel")) << registryText.toStdString();
    EXPECT_FALSE(registryText.contains("TopSecret42"));
    EXPECT_TRUE(ReadAll(out + "/Support.txt").contains("The logs do not send"));
    QString check;
    // The database in the archive must be a whole SQLite file that can be opened, not merely bytes
    // under the right name.
    EXPECT_EQ(backuptest::IntegrityCheck(out + "/Files/station.mdb", &check), 0);
    EXPECT_EQ(check.trimmed(), "ok");
    QString hashes;
    // COUNT(*) counts the rows and COUNT(PasswordHash) the rows where it is not null. With three
    // contacts the output is "(3, 0)", so the test looks at the ending and needs no fixed number
    // of contacts.
    ASSERT_EQ(RunPython("import sqlite3, sys\n"
                        "c = sqlite3.connect(sys.argv[1])\n"
                        "print(c.execute('SELECT COUNT(*), COUNT(PasswordHash) FROM Contacts').fetchone())\n",
                        {out + "/Files/Directory.mdb"}, &hashes),
              0)
        << hashes.toStdString();
    EXPECT_TRUE(hashes.trimmed().endsWith(", 0)")) << hashes.toStdString();
    // SQLite can leave old content in unused parts of a file after an update. The empty column
    // alone would not prove that the hash is gone, hence the search through the raw bytes.
    EXPECT_FALSE(ReadAll(out + "/Files/Directory.mdb").contains("HashThatMustStay"));
    // The original directory keeps its hashes.
    {
        jet::DatabasePtr db = jet::OpenDatabase(VTDirectory::clsVTDirectoryLocal::DatabasePath());
        jet::RecordsetPtr rs = db->OpenSnapshot("SELECT COUNT(*) FROM Contacts WHERE PasswordHash IS NOT NULL");
        EXPECT_GT(rs->Value(0).toInt(), 0);
        rs->Close();
        db->Close();
    }

    // Cleanup also forgets the built file's name, so whatever needs the archive has to come before
    // it.
    generator.Cleanup();
    EXPECT_TRUE(generator.BuiltFile().isEmpty());
}

TEST_F(SupportFileTest, MissingDetailsGiveOneAndARangeBackwardsNoLogs)
{
    generator.Details = {"Pat Example", ""};
    // A name without an e-mail address gives 1, and so does an address without a name.
    EXPECT_EQ(generator.Generate(true), 1);
    generator.Details = {"", "pat@example.org"};
    EXPECT_EQ(generator.Generate(true), 1);

    generator.Details = {"Pat Example", "pat@example.org"};
    const QString database = QFileInfo(path).absolutePath() + "/" + QFileInfo(path).completeBaseName();
    // A log for 5 March does exist, so its absence from the list comes from the reversed range and
    // not from an empty folder.
    WriteFile(database + "/LOGS/240305.log", "scheduled");
    ContentOptions options;
    options.DatabaseFile = path;
    options.StartDate = QDate(2024, 3, 6);
    options.EndDate = QDate(2024, 3, 5);
    // The directory and the debug files are switched off to keep the list down to what this test
    // is about.
    options.Directory = false;
    options.DebugFiles = false;
    AddContents(generator, options, scratch);
    for (const QString& file : generator.Files())
        EXPECT_FALSE(file.contains("LOGS")) << file.toStdString();
}

TEST_F(SupportFileTest, TheSendersDetailsAreKeptForTheUser)
{
    EXPECT_FALSE(LoadPersonalDetails().Complete());
    // Blanks around the name are dropped on the way: " Pat Example " comes back as "Pat Example".
    ASSERT_TRUE(SavePersonalDetails({" Pat Example ", "pat@example.org"}));
    const PersonalDetails back = LoadPersonalDetails();
    EXPECT_EQ(back.Name, "Pat Example");
    EXPECT_EQ(back.Email, "pat@example.org");
}

TEST_F(SupportFileTest, AQuiteLargeFileIsQueriedBeforeItIsSent)
{
    // Random bytes do not compress: the file stays above 20 MB.
    QByteArray bytes(int(kLargeFileBytes) + 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run.
    QRandomGenerator random(3);
    // The generator fills whole 32-bit words, hence the number of bytes divided by 4.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    WriteFile(testsupport::TestPath("debug/big.log"), bytes);
    ContentOptions options;
    options.Directory = false;
    options.DebugFolder = testsupport::TestPath("debug");
    AddContents(generator, options, scratch);
    ASSERT_EQ(generator.Generate(true), 0);
    // Checks the premise: if the packed file were not above the limit, the missing question would
    // say nothing about Upload.
    ASSERT_GT(QFileInfo(generator.BuiltFile()).size(), kLargeFileBytes);
    QList<int32_t> codes;
    QObject context;
    QObject::connect(&generator, &SupportFileGenerator::Query, &context, [&](int32_t code, bool& cancel) {
        codes << code; // clazy:exclude=lambda-in-connect the connection goes with context, made after codes
        cancel = true;
    });
    QString title;
    // The result is 5, for cancelled, although nothing is expected to listen at this address: the
    // question comes before any attempt to connect.
    EXPECT_EQ(generator.Upload("https://localhost:1/upload", title), 5);
    EXPECT_EQ(codes, QList<int32_t>({kQueryLargeFile}));
}

TEST_F(SupportFileTest, PlayoutFilesNeedTheBelvoraDataFolder)
{
    const QString belvora = testsupport::TestPath("belvora");
    const QString part1 = testsupport::TestPath("wendral1");
    WriteFile(belvora + "/BLVR_SYS.INI", "[System]\nA=1\n");
    WriteFile(part1 + "/WENDRL.INI", "[Wendral]\nB=2\n");
    WriteFile(part1 + "/Carts1.lst", "list");
    // This list stays empty on purpose, to show that an empty file is left out even though a part
    // names it.
    WriteFile(part1 + "/Carts2.lst", "");
    // A reference to the shared list of parts, so the entries set here outlast the test until they
    // are put back at its end.
    auto& parts = Belvora_Cart_Routines::WendralParts();
    parts[1].Folder = part1;
    parts[1].ListPath = part1 + "/Carts1.lst";
    parts[2].Folder = part1;
    parts[2].ListPath = part1 + "/Carts2.lst";
    ContentOptions options;
    options.Directory = false;
    options.DebugFiles = false;
    options.Wendral = true;

    // Without the Belvora data folder nothing of the playout system goes in.
    State().PlayoutDataFolder.clear();
    AddContents(generator, options, scratch);
    for (const QString& file : generator.Files())
        EXPECT_FALSE(file.startsWith(belvora) || file.startsWith(part1)) << file.toStdString();

    // AddContents adds to the files already collected, so the list is cleared between the rounds
    // to judge each one by itself.
    generator.ClearFiles();
    State().PlayoutDataFolder = belvora;
    AddContents(generator, options, scratch);
    EXPECT_TRUE(generator.Files().contains(belvora + "/BLVR_SYS.INI"));
    EXPECT_TRUE(generator.Files().contains(part1 + "/WENDRL.INI"));
    EXPECT_TRUE(generator.Files().contains(part1 + "/Carts1.lst"));
    EXPECT_FALSE(generator.Files().contains(part1 + "/Carts2.lst")); // empty

    generator.ClearFiles();
    // Without this option the part's files drop out, while the system file of the data folder
    // still goes in.
    options.Wendral = false;
    AddContents(generator, options, scratch);
    EXPECT_TRUE(generator.Files().contains(belvora + "/BLVR_SYS.INI"));
    EXPECT_FALSE(generator.Files().contains(part1 + "/WENDRL.INI"));
    // The parts and the data folder are shared state and are reset for the tests that follow. The
    // checks above are EXPECTs, which do not leave the test early, so this is reached even when
    // one fails.
    parts[1] = {};
    parts[2] = {};
    State().PlayoutDataFolder.clear();
}

struct EmailCase {
    const char* text;
    bool address;
};

// Blanks around an address are accepted, blanks inside are not; there must be exactly one @ with
// something before it and a dot in the part after it. The line break matters because the address
// travels in an HTTP header, where a line end would close the header.
const EmailCase kEmailCases[] = {
    {"pat@example.org", true},
    {" pat@example.org ", true},
    {"pat@example", false},
    {"@example.org", false},
    {"pat@@example.org", false},
    {"pat example@example.org", false},
    {"", false},
    {"pat@exa\nmple.org", false},
};

TEST(SupportFileDetails, EmailAddresses)
{
    for (const EmailCase& c : kEmailCases)
        EXPECT_EQ(IsEmailAddress(QString::fromLatin1(c.text)), c.address) << c.text;
}

TEST_F(SupportFileTest, UploadsGoOnlyToAnHttpsServerWhoseCertificateIsTrusted)
{
    ContentOptions options;
    options.Directory = false;
    AddContents(generator, options, scratch);
    ASSERT_EQ(generator.Generate(true), 0);
    QString title = "Example Radio";

    // The e-mail address is checked first, then the address to send to.
    generator.Details.Email = "not an address";
    // Both the e-mail address and the target are unusable here; the answer 9 and not 6 shows which
    // is looked at first.
    EXPECT_EQ(generator.Upload(QString(), title), 9);
    generator.Details.Email = "pat@example.org";
    EXPECT_EQ(generator.Upload(QString(), title), 6);
    // Plain http is refused with the same 6 as a missing address, and so is an https address
    // without a host.
    EXPECT_EQ(generator.Upload("http://localhost:1/upload", title), 6);
    EXPECT_EQ(generator.Upload("https://", title), 6);

    HttpsServer server;
    ASSERT_TRUE(server.Start(200));
    // Without the authority the server's certificate is not trusted.
    EXPECT_EQ(generator.Upload(server.Url(), title), 2);
    // The body must not have left before the certificate was checked, so the server has no file at
    // all.
    EXPECT_FALSE(QFileInfo::exists(server.folder + "/posted.bin"));

    // With the test authority added, the same server and the same file now go through.
    generator.ExtraCaCertificates = server.Authority();
    int finished = 0;
    QObject context;
    QObject::connect(&generator, &SupportFileGenerator::UploadFinished, &context, [&] {
        ++finished; // clazy:exclude=lambda-in-connect the connection goes with context, made after finished
    });
    EXPECT_EQ(generator.Upload(server.Url(), title), 0);
    EXPECT_EQ(finished, 1);
    // Compares the whole body, so the file is posted byte for byte, without any wrapping around
    // it.
    EXPECT_EQ(ReadAll(server.folder + "/posted.bin"), ReadAll(generator.BuiltFile()));
    EXPECT_EQ(ReadAll(server.folder + "/email.txt"), "pat@example.org");

    // The machine setting gives the address when none is handed over.
    ASSERT_TRUE(Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "SupportFile.UploadURL",
                                        server.Url(), QString()));
    // The empty address made Upload return 6 before; now it succeeds, so the address must come
    // from the setting.
    EXPECT_EQ(generator.Upload(QString(), title), 0);
}

TEST_F(SupportFileTest, RefusedStoppedAndUnreachableUploads)
{
    ContentOptions options;
    options.Directory = false;
    AddContents(generator, options, scratch);
    ASSERT_EQ(generator.Generate(true), 0);
    QString title = "Example Radio";

    HttpsServer refusing;
    // This server accepts the connection and the body but answers each post with status 500.
    ASSERT_TRUE(refusing.Start(500));
    generator.ExtraCaCertificates = refusing.Authority();
    QStringList errors;
    QObject context;
    QObject::connect(&generator, &SupportFileGenerator::UploadError, &context, [&](int32_t, const QString& text) {
        errors << text; // clazy:exclude=lambda-in-connect the connection goes with context, made after errors
    });
    // A status of refusal gives 2, the same number as a certificate that is not accepted; the text
    // of the error signal tells them apart.
    EXPECT_EQ(generator.Upload(refusing.Url(), title), 2);
    EXPECT_EQ(errors.size(), 1);
    // Authorities that cannot be read send nothing.
    generator.ExtraCaCertificates = "no certificate";
    EXPECT_EQ(generator.Upload(refusing.Url(), title), 2);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.last().contains("certificate authorities")) << errors.last().toStdString();
    generator.ExtraCaCertificates = refusing.Authority();

    // Stopped at the first progress report.
    const QMetaObject::Connection stop =
        QObject::connect(&generator, &SupportFileGenerator::UploadProgress, [](float, bool& cancel) { cancel = true; });
    // Stopping in the middle gives 5, the same as declining the question about a large file.
    EXPECT_EQ(generator.Upload(refusing.Url(), title), 5);
    // This connection has no context object that would end it, so it is cut by hand. Otherwise the
    // next upload could be cancelled too and give 5 in place of 1.
    QObject::disconnect(stop);

    // Nobody listening.
    const int port = refusing.port;
    refusing.process.kill();
    refusing.process.waitForFinished();
    // The server held this port until a moment ago and has ended, so the connection itself fails,
    // which has its own result, 1.
    EXPECT_EQ(generator.Upload(QStringLiteral("https://127.0.0.1:%1/upload").arg(port), title), 1);
}

} // namespace
