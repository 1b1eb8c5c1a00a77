/*
 * Runs a table of links through the launcher with a recording function in place of the system's
 * opener, and checks that the answer to canLaunch, the result of launch and the number of links
 * really opened agree for each row.
 */
#include "support/TestSupport.h"

#include "plugins/url_launcher/UrlLauncherPlugin.h"

#include <QUrl>

namespace {

struct UrlRow {
    const char* name;
    const char* url;
    bool launched;
};

class TestUrlLauncher : public ::testing::TestWithParam<UrlRow> {};

TEST_P(TestUrlLauncher, launchesOnlyWebMailAndPhoneLinks)
{
    QList<QUrl> opened;
    tinctoria::plugins::UrlLauncherPlugin launcher([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    const QUrl url(QString::fromUtf8(GetParam().url));
    EXPECT_EQ(launcher.canLaunch(url), GetParam().launched);
    EXPECT_EQ(launcher.launch(url), GetParam().launched);
    // A refused link must not reach the opener at all; a false result alone would not prove that.
    EXPECT_EQ(opened.size(), GetParam().launched ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestUrlLauncher,
    ::testing::Values(UrlRow{"https", "https://tinctoria.invalid/zlecenie?id=5", true},
                      UrlRow{"http", "http://example.com", true}, UrlRow{"mailto", "mailto:biuro@example.pl", true},
                      UrlRow{"tel", "tel:+48600100200", true}, UrlRow{"sms", "sms:+48600100200?body=Dzie%C5%84", true},
                      UrlRow{"file", "file:///etc/passwd", false}, UrlRow{"javascript", "javascript:alert(1)", false},
                      UrlRow{"custom", "ms-settings:privacy", false}, UrlRow{"httpWithoutHost", "http:///path", false},
                      UrlRow{"emptyTel", "tel:", false}, UrlRow{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
