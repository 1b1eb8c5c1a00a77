#include "store/SavedSession.h"

#include <gtest/gtest.h>

#include <QDir>

namespace tinctoria {
namespace {

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A saved session whose access token carries the given payload bytes between a header and a signature.
QString sessionWithPayload(const QByteArray& payload)
{
    const QString token =
        base64Url(R"({"alg":"HS256"})") + QLatin1Char('.') + base64Url(payload) + QStringLiteral(".signature");
    return QStringLiteral(R"({"access_token":"%1","refresh_token":"r"})").arg(token);
}

QString sessionIssuedBy(const QString& issuer)
{
    return sessionWithPayload(QStringLiteral(R"({"sub":"u","iss":"%1"})").arg(issuer).toUtf8());
}

struct IssuerRow {
    const char* name;
    QString savedSession;
    bool accepted;
};

void PrintTo(const IssuerRow& row, std::ostream* os) { *os << row.name; }

class TestSavedSessionIssuer : public ::testing::TestWithParam<IssuerRow> {};

const QString base = QStringLiteral("https://abcdefgh.supabase.co");

TEST_P(TestSavedSessionIssuer, AcceptsOnlyTheBackendsOwnAuthService)
{
    EXPECT_EQ(isSessionForThisBackend(GetParam().savedSession, base), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TestSavedSessionIssuer,
    ::testing::Values(
        IssuerRow{"SameHostAuthPath", sessionIssuedBy(QStringLiteral("https://abcdefgh.supabase.co/auth/v1")), true},
        IssuerRow{"TrailingSlash", sessionIssuedBy(QStringLiteral("https://abcdefgh.supabase.co/auth/v1/")), true},
        IssuerRow{"SeveralTrailingSlashes", sessionIssuedBy(QStringLiteral("https://abcdefgh.supabase.co/auth/v1///")),
                  true},
        IssuerRow{"SchemeAndPortNotCompared",
                  sessionIssuedBy(QStringLiteral("http://abcdefgh.supabase.co:8080/auth/v1")), true},
        IssuerRow{"OtherHost", sessionIssuedBy(QStringLiteral("https://otherproject.supabase.co/auth/v1")), false},
        IssuerRow{"OtherPath", sessionIssuedBy(QStringLiteral("https://abcdefgh.supabase.co/auth/v2")), false},
        IssuerRow{"NoPath", sessionIssuedBy(QStringLiteral("https://abcdefgh.supabase.co")), false},
        IssuerRow{"TwoParts", QStringLiteral(R"({"access_token":"eyJhbGciOiJIUzI1NiJ9.eyJpc3MiOiJ4In0"})"), false},
        IssuerRow{"FourParts",
                  QStringLiteral(R"({"access_token":"a.%1.c.d"})")
                      .arg(base64Url(R"({"iss":"https://abcdefgh.supabase.co/auth/v1"})")),
                  false},
        IssuerRow{"BadBase64", QStringLiteral(R"({"access_token":"a.!!!*.c"})"), false},
        IssuerRow{"PayloadNotJson", sessionWithPayload("not json at all"), false},
        IssuerRow{"PayloadNotUtf8", sessionWithPayload(QByteArray("{\"iss\":\"\xff\xfe\"}")), false},
        IssuerRow{"IssuerNotText", sessionWithPayload(R"({"iss":42})"), false},
        IssuerRow{"NoIssuer", sessionWithPayload(R"({"sub":"u"})"), false},
        IssuerRow{"SessionNotJson", QStringLiteral("access_token=abc"), false},
        IssuerRow{"NoAccessToken", QStringLiteral(R"({"refresh_token":"r"})"), false}),
    [](const ::testing::TestParamInfo<IssuerRow>& info) { return std::string(info.param.name); });

TEST(TestSavedSession, PaddingAndEitherAlphabetAreAccepted)
{
    // Standard base64 with "+", "/" and "=" padding, as some writers of the token produce it.
    const QByteArray payload = R"({"iss":"https://abcdefgh.supabase.co/auth/v1","note":"??>>x"})";
    const QString token = QString::fromLatin1(payload.toBase64());
    const QString standard = QStringLiteral(R"({"access_token":"h.%1.s"})").arg(token);
    EXPECT_TRUE(isSessionForThisBackend(standard, base));
}

TEST(TestSavedSession, KeyNamesTheProjectExceptTheLegacyOne)
{
    EXPECT_EQ(sessionStorageKey(QStringLiteral("abcdefgh"), QStringLiteral("legacy")),
              QStringLiteral("tinctoria_desk_supabase_session_v1_abcdefgh"));
    EXPECT_EQ(sessionStorageKey(QStringLiteral("legacy"), QStringLiteral("legacy")),
              QStringLiteral("tinctoria_desk_supabase_session_v1"));
}

TEST(TestSavedSession, OnlyTheLegacyProjectHasASessionFile)
{
    const QString dataFile = QStringLiteral("/data/Tinctoria/tinctoria_desk_data_v2.json");
    EXPECT_EQ(legacySessionFilePath(dataFile, QStringLiteral("legacy"), QStringLiteral("legacy")),
              QStringLiteral("/data/Tinctoria/session.json"));
    EXPECT_EQ(legacySessionFilePath(dataFile, QStringLiteral("abcdefgh"), QStringLiteral("legacy")), std::nullopt);
}

} // namespace
} // namespace tinctoria
