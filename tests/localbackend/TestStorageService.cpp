/*
 * Checks the storage endpoints of the local backend over HTTP: who may write, read and remove
 * objects, which names and sizes a bucket takes, which content type comes back, and how paths and
 * signed links are judged. The fixture makes an owner, a worker and a stranger plus a company
 * before each test, and the tests act through one client per account. Object names start with a
 * folder, the company id or, for support attachments, the user id, and access is expected to
 * follow that folder. Ordinary requests go through BlockingHttp, while path tricks go over a bare
 * socket and forged links are signed here with the backend's own secret. Several tests then query
 * storage.objects to see what was really stored.
 */
#include "BlockingHttp.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QTcpSocket>
#include <QUrl>

using tinctoria::test::BlockingHttp;
using tinctoria::test::LocalBackend;
using tinctoria::test::passwordSignIn;
using tinctoria::test::uniqueEmail;
using Json = nlohmann::ordered_json;

namespace {

// Throws when the value is not a string, so an answer without the expected field stops the test
// here instead of passing an empty id or token on.
QString storageText(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// Sends the request line exactly as given, so paths reach the server without any client-side clean-up.
int rawStatus(const QByteArray& method, const QByteArray& target, const QString& token, const QByteArray& body)
{
    // The base URL must name its port: QUrl::port() gives -1 when there is none, and the cast
    // would turn that into 65535.
    const QUrl base(LocalBackend::instance().baseUrl());
    QTcpSocket socket;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    // -1 is no HTTP status, so a failed connection can't be mistaken for an expected refusal such
    // as 400.
    if (!socket.waitForConnected(10000))
        return -1;
    // Content-Length has to match the body, as it is the only thing that tells the server where
    // the request ends. No Content-Type is sent.
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + base.host().toLatin1() + "\r\napikey: "
                 + LocalBackend::instance().apiKey().toUtf8() + "\r\nAuthorization: Bearer " + token.toLatin1()
                 + "\r\nx-upsert: true\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    // Only the status line matters, so reading stops at the first line end. The answer may come in
    // pieces; ten seconds without new data or a closed connection ends the loop as well.
    while (!answer.contains("\r\n") && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    // "HTTP/1.1 400 Bad Request" splits into pieces of which the second is 400. When nothing
    // arrived there is a single empty piece, and the result is -1.
    return statusLine.size() >= 2 ? statusLine[1].toInt() : -1;
}

// Builds an HS256 JWT with the backend's own secret, so a test can choose claims the server would
// not hand out, such as an expiry in the past.
QString signedToken(const Json& claims)
{
    // JWT parts use the URL alphabet of Base64 without "=" padding, which also lets the token
    // stand in a query string unescaped.
    const auto encode = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The signature covers the encoded header and claims joined by the dot, so this text must go
    // into the hash exactly as it goes into the token.
    const QByteArray head =
        encode(R"({"alg":"HS256","typ":"JWT"})") + '.' + encode(QByteArray::fromStdString(claims.dump()));
    return QString::fromLatin1(head + '.'
                               + encode(QMessageAuthenticationCode::hash(head, LocalBackend::instance().jwtSecret(),
                                                                         QCryptographicHash::Sha256)));
}

class TestStorageService : public ::testing::Test {
protected:
    struct Account {
        QString id;
        QString token;
    };

    // Creates the user first and then signs in with the same password: the id comes from the
    // creation, the access token from the sign-in.
    static Account account(const QString& tag)
    {
        auto& backend = LocalBackend::instance();
        BlockingHttp http(backend.baseUrl(), backend.apiKey());
        const QString email = uniqueEmail(tag);
        Account result;
        result.id = backend.createUser(email, QStringLiteral("password-1"));
        result.token = storageText(passwordSignIn(http, email, QStringLiteral("password-1")).json()["access_token"]);
        return result;
    }

    // The accounts come first because the company row needs the owner's id, and the membership row
    // needs both the company's and the worker's. The stranger gets no membership, which is what
    // the refusals in the tests rest on.
    void SetUp() override
    {
        auto& backend = LocalBackend::instance();
        m_owner = account(QStringLiteral("owner"));
        m_worker = account(QStringLiteral("worker"));
        m_stranger = account(QStringLiteral("stranger"));
        m_company = storageText(backend.sql(QStringLiteral("insert into public.companies (name, owner_user_id) "
                                                           "values ('Lakiernia', $1::uuid) returning id"),
                                            {m_owner.id.toStdString()})[0]["id"]);
        backend.sql(QStringLiteral("insert into public.company_members (company_id, user_id, role) "
                                   "values ($1::uuid, $2::uuid, 'worker')"),
                    {m_company.toStdString(), m_worker.id.toStdString()});
    }

    // Gives a separate client for the account, so several identities can be used side by side in
    // one test without switching bearers.
    BlockingHttp as(const Account& who) const
    {
        BlockingHttp http(LocalBackend::instance().baseUrl(), LocalBackend::instance().apiKey());
        http.setBearer(who.token);
        return http;
    }

    // The object starts with the bucket and goes into the URL as it is, so a name with special
    // characters must be percent-encoded by the caller. The overwrite flag travels as x-upsert.
    static tinctoria::test::HttpResult upload(BlockingHttp& http, const QString& object, const QByteArray& bytes,
                                              bool overwrite, const QByteArray& contentType = "image/png")
    {
        return http.send(
            "POST", QStringLiteral("/storage/v1/object/") + object, bytes,
            {{"cache-control", "3600"}, {"x-upsert", overwrite ? "true" : "false"}, {"Content-Type", contentType}});
    }

    Account m_owner;
    Account m_worker;
    Account m_stranger;
    // Id of the company made in SetUp. GoogleTest builds a new fixture for each test, so folders
    // under this id start out empty.
    QString m_company;
};

TEST_F(TestStorageService, BucketRulesFollowCompanyMembership)
{
    const QString logo = QStringLiteral("company-assets/") + m_company + QStringLiteral("/logo.png");
    BlockingHttp owner = as(m_owner);
    BlockingHttp worker = as(m_worker);
    BlockingHttp stranger = as(m_stranger);

    ASSERT_EQ(upload(owner, logo, "first", true).status, 200);
    // Membership alone is not enough to write here: the worker may read the logo, as shown below,
    // but not replace it.
    EXPECT_EQ(upload(worker, logo, "worker's", true).status, 403);
    EXPECT_EQ(
        upload(stranger, QStringLiteral("order-photos/") + m_company + QStringLiteral("/o/p.png"), "x", true).status,
        403);
    // The object exists by now, so the same upload is a conflict without the overwrite flag and
    // succeeds with it.
    EXPECT_EQ(upload(owner, logo, "second", false).status, 409);
    ASSERT_EQ(upload(owner, logo, "second", true).status, 200);

    const auto read = worker.send("GET", QStringLiteral("/storage/v1/object/authenticated/") + logo);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body, QByteArray("second"));
    EXPECT_EQ(read.header("content-type"), QByteArray("image/png"));
    // The stranger is told 404, not 403, as if the object did not exist.
    EXPECT_EQ(stranger.send("GET", QStringLiteral("/storage/v1/object/") + logo).status, 404);

    // Names here are relative to the bucket, which the URL already gives, so they start at the
    // company folder.
    const Json prefixes = {{"prefixes", Json::array({m_company.toStdString() + "/logo.png"})}};
    const auto strangerRemoves =
        stranger.sendJson("DELETE", QStringLiteral("/storage/v1/object/company-assets"), prefixes);
    // A removal without rights is not an error status but an empty list of removed objects; the
    // worker's read that follows proves the logo is still there.
    EXPECT_EQ(strangerRemoves.json(), Json::array());
    EXPECT_EQ(worker.send("GET", QStringLiteral("/storage/v1/object/") + logo).status, 200);
    const auto ownerRemoves = owner.sendJson("DELETE", QStringLiteral("/storage/v1/object/company-assets"), prefixes);
    EXPECT_EQ(ownerRemoves.json().size(), 1u);
    EXPECT_EQ(worker.send("GET", QStringLiteral("/storage/v1/object/") + logo).status, 404);
    // In this bucket the folder is a user id, so the stranger may write under their own id but not
    // under the owner's.
    EXPECT_EQ(upload(stranger, QStringLiteral("support-attachments/") + m_stranger.id + QStringLiteral("/1.png"),
                     "help", false)
                  .status,
              200);
    EXPECT_EQ(
        upload(stranger, QStringLiteral("support-attachments/") + m_owner.id + QStringLiteral("/1.png"), "help", false)
            .status,
        403);
}

TEST_F(TestStorageService, OrderPhotosBucketTakesOnlyPicturesUpTo10MB)
{
    BlockingHttp worker = as(m_worker);
    const QString folder = QStringLiteral("order-photos/") + m_company + QStringLiteral("/order-1/");
    struct Case {
        const char* name;
        qsizetype size;
        int status;
    };
    // The limit is 10 * 1024 * 1024 = 10485760 bytes: exactly that passes, one byte more gives
    // 413, and so does an empty body. The ending counts in either case, but only the last one of
    // the last path part: "p8.png.exe" and "a.png/photo" are refused with 415. All are sent as
    // image/png and filled with "x", so neither the sent type nor the content explains the
    // differences.
    const Case cases[] = {
        {"p1.jpg", 10485760, 200}, {"p2.JPG", 1, 200},  {"p3.webp", 5, 200}, {"p4.png", 10485761, 413},
        {"p5.png", 0, 413},        {"p6.gif", 5, 415},  {"p7", 5, 415},      {"p8.png.exe", 5, 415},
        {"a.png/photo", 5, 415},   {"p9.jpeg", 5, 200},
    };
    for (const Case& item : cases) {
        const QString object = folder + QString::fromLatin1(item.name);
        EXPECT_EQ(upload(worker, object, QByteArray(item.size, 'x'), true).status, item.status) << item.name;
    }
    const Json stored = LocalBackend::instance().sql(
        QStringLiteral("select count(*)::int as n from storage.objects where bucket_id = 'order-photos' and name like "
                       "$1 || '/order-1/%'"),
        {m_company.toStdString()});
    // The four rows with status 200: p1.jpg, p2.JPG, p3.webp and p9.jpeg. Refused uploads must
    // leave no row behind, so a new accepted case raises this number.
    EXPECT_EQ(stored[0]["n"], 4);
}

struct ContentTypeRow {
    const char* name;
    // Bucket and name under the folder of the company (or of the uploading user for support attachments).
    const char* bucket;
    const char* object;
    QByteArray sentType;
    int status;
    // The type the object comes back with; none when it was refused.
    QByteArray servedType;
};
// GoogleTest calls this to show the parameter by name in its messages; otherwise it would dump the
// bytes of the struct.
void PrintTo(const ContentTypeRow& row, std::ostream* os) { *os << row.name; }

// WithParamInterface adds only the parameter, as the storage fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class TestStorageContentTypes : public TestStorageService, public ::testing::WithParamInterface<ContentTypeRow> {};

// An object is stored and served as the picture its checked name says, whatever type the client sent, and the
// browser is told not to guess another: a ".jpg" sent as "text/html" never comes back as a page.
TEST_P(TestStorageContentTypes, ObjectsAreServedAsTheTypeTheirNameAllows)
{
    const ContentTypeRow& row = GetParam();
    // Wrapped in QLatin1String to compare the text; comparing two plain char pointers would
    // compare addresses.
    const bool support = QLatin1String(row.bucket) == QLatin1String("support-attachments");
    const QString object =
        QLatin1String(row.bucket) + u'/' + (support ? m_owner.id : m_company) + u'/' + QLatin1String(row.object);
    BlockingHttp owner = as(m_owner);
    // The body is an HTML page in every row, so the expected type can only come from the object's
    // name.
    const auto uploaded = upload(owner, object, "<html><script>alert(1)</script></html>", true, row.sentType);
    ASSERT_EQ(uploaded.status, row.status) << uploaded.body.toStdString();
    // Rows that expect a refusal end here, since there is no object to read back.
    if (row.servedType.isEmpty())
        return;

    const auto read = owner.send("GET", QStringLiteral("/storage/v1/object/authenticated/") + object);
    EXPECT_EQ(read.header("content-type"), row.servedType);
    EXPECT_EQ(read.header("x-content-type-options"), QByteArray("nosniff"));
    // The type is checked again through a signed link, as that is a different route to the same
    // object and is opened without a session.
    const auto link = owner.sendJson("POST", QStringLiteral("/storage/v1/object/sign/") + object, {{"expiresIn", 60}});
    ASSERT_EQ(link.status, 200) << link.body.toStdString();
    BlockingHttp plain(LocalBackend::instance().baseUrl(), QString());
    const auto fetched = plain.send("GET", QStringLiteral("/storage/v1") + storageText(link.json()["signedURL"]));
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.header("content-type"), row.servedType);
    EXPECT_EQ(fetched.header("x-content-type-options"), QByteArray("nosniff"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TestStorageContentTypes,
    ::testing::Values(
        ContentTypeRow{"PhotoSentAsAPage", "order-photos", "o1/p.jpg", "text/html", 200, "image/jpeg"},
        ContentTypeRow{"PngSentAsBytes", "order-photos", "o1/p.png", "application/octet-stream", 200, "image/png"},
        ContentTypeRow{"WebpSentAsJpeg", "order-photos", "o1/p.webp", "image/jpeg", 200, "image/webp"},
        ContentTypeRow{"LogoInCapitals", "company-assets", "logo.JPEG", "text/html", 200, "image/jpeg"},
        ContentTypeRow{"LogoAsSvg", "company-assets", "logo.svg", "image/svg+xml", 415, ""},
        ContentTypeRow{"LogoAsGif", "company-assets", "logo.gif", "image/gif", 415, ""},
        ContentTypeRow{"QualityPhotoAsWebp", "production-quality", "q.webp", "image/webp", 415, ""},
        ContentTypeRow{"QualityPhotoAsPng", "production-quality", "q.png", "text/html", 200, "image/png"},
        ContentTypeRow{"SupportAttachmentAsAPage", "support-attachments", "1.html", "text/html", 415, ""},
        ContentTypeRow{"SupportAttachmentAsJpeg", "support-attachments", "2.jpg", "text/html", 200, "image/jpeg"}),
    [](const ::testing::TestParamInfo<ContentTypeRow>& info) { return std::string(info.param.name); });

TEST_F(TestStorageService, PathsCannotLeaveTheBucket)
{
    const QByteArray company = m_company.toLatin1();
    // The ways out tried here: plain "..", the same as %2E%2E, with encoded slashes (%2F) and with
    // backslashes (%5C), ".." in place of the bucket, an unknown bucket, an empty path part and a
    // NUL byte. The owner's token is used, so missing rights are not the reason for the refusal.
    const QByteArray targets[] = {
        "/storage/v1/object/company-assets/" + company + "/../../escape.png",
        "/storage/v1/object/company-assets/" + company + "/%2E%2E/%2e%2e/%2E%2E/escape.png",
        "/storage/v1/object/company-assets/" + company + "/..%2F..%2Fescape.png",
        "/storage/v1/object/company-assets/" + company + "/sub%5C..%5C..%5Cescape.png",
        "/storage/v1/object/%2E%2E/" + company + "/escape.png",
        "/storage/v1/object/no-such-bucket/" + company + "/escape.png",
        "/storage/v1/object/company-assets/" + company + "//escape.png",
        "/storage/v1/object/company-assets/" + company + "/nul%00.png",
    };
    for (const QByteArray& target : targets)
        EXPECT_EQ(rawStatus("POST", target, m_owner.token, "escaped"), 400) << target.toStdString();
    // Counts over the whole database, not just this company, because an escaped object could land
    // under any folder. No other test on this database may therefore store a name containing
    // "escape".
    const Json stored = LocalBackend::instance().sql(
        QStringLiteral("select count(*) as n from storage.objects where name like '%escape%'"));
    EXPECT_EQ(stored[0]["n"], 0);
    // The same owner writes a proper path in the same way.
    EXPECT_EQ(rawStatus("POST", "/storage/v1/object/company-assets/" + company + "/logo.png", m_owner.token, "ok"),
              200);
}

TEST_F(TestStorageService, SignedLinksServeTheObjectUntilTheyExpire)
{
    // The space in the name is deliberate: URLs carry it as %20, while the url claim in the tokens
    // signed below holds the decoded name.
    const QString name = m_company + QStringLiteral("/order-1/photo 1.jpg");
    const QString object = QStringLiteral("order-photos/") + name;
    const QString encodedObject =
        QStringLiteral("order-photos/") + m_company + QStringLiteral("/order-1/photo%201.jpg");
    BlockingHttp worker = as(m_worker);
    ASSERT_EQ(upload(worker, encodedObject, "jpeg bytes", true).status, 200);

    const auto signedLink =
        worker.sendJson("POST", QStringLiteral("/storage/v1/object/sign/") + encodedObject, {{"expiresIn", 3600}});
    ASSERT_EQ(signedLink.status, 200) << signedLink.body.toStdString();
    // The signed URL is relative to the storage root, so "/storage/v1" has to be put in front
    // before it is fetched.
    const QString relative = storageText(signedLink.json()["signedURL"]);
    EXPECT_TRUE(relative.startsWith(QStringLiteral("/object/sign/") + encodedObject + QStringLiteral("?token=")))
        << relative.toStdString();

    // The link is fetched as a plain address: no key, no session.
    BlockingHttp plain(LocalBackend::instance().baseUrl(), QString());
    const auto fetched = plain.send("GET", QStringLiteral("/storage/v1") + relative);
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, QByteArray("jpeg bytes"));

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Issued two minutes ago and expired one minute ago, for the right object, so age is the only
    // thing wrong with it; the message checked below confirms that reason.
    const QString expired = signedToken({{"url", object.toStdString()}, {"iat", now - 120}, {"exp", now - 60}});
    const auto late = plain.send("GET", QStringLiteral("/storage/v1/object/sign/") + encodedObject
                                            + QStringLiteral("?token=") + expired);
    EXPECT_EQ(late.status, 400);
    EXPECT_EQ(late.json()["message"], "jwt expired");
    // Correctly signed and valid for another minute, but for other.jpg: a token must open only the
    // object it names, not whatever path it is attached to.
    const QString otherObject = signedToken(
        {{"url", "order-photos/" + m_company.toStdString() + "/other.jpg"}, {"iat", now}, {"exp", now + 60}});
    EXPECT_EQ(plain
                  .send("GET", QStringLiteral("/storage/v1/object/sign/") + encodedObject + QStringLiteral("?token=")
                                   + otherObject)
                  .status,
              400);
    // Making a link needs read access to the object, so the stranger gets the same 404 as for a
    // direct read.
    EXPECT_EQ(as(m_stranger)
                  .sendJson("POST", QStringLiteral("/storage/v1/object/sign/") + encodedObject, {{"expiresIn", 60}})
                  .status,
              404);
}

} // namespace
