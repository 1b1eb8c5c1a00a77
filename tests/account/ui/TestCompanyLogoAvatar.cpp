// The company avatar: the logo behind a signed link once it has arrived, the factory icon for no link or a link
// that gives no picture, and a picked picture before any link.

#include "support/RunTask.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreFixture.h"

#include "account/ui/CompanyLogoAvatar.h"

#include <QBuffer>
#include <QImage>

namespace tinctoria::test {
namespace {

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class TestCompanyLogoAvatar : public AppStoreFixture {
protected:
    ScriptedHttpServer m_server;
};

TEST_F(TestCompanyLogoAvatar, LinkedLogoReplacesTheIconOnceItArrives)
{
    CompanyLogoAvatar avatar(m_store->backend(), 48);
    m_server.enqueue({200, pngBytes(), "image/png"});
    avatar.showLink(m_server.baseUrl() + QStringLiteral("/storage/v1/object/sign/company-assets/c/logo.png?token=a"));
    EXPECT_FALSE(avatar.showsPicture());
    ASSERT_TRUE(waitUntil([&] { return avatar.showsPicture(); }));

    // The same link is not read again; an empty one brings the icon back.
    avatar.showLink(m_server.baseUrl() + QStringLiteral("/storage/v1/object/sign/company-assets/c/logo.png?token=a"));
    processPendingEvents();
    EXPECT_EQ(m_server.received().size(), 1);
    avatar.showLink(QString());
    EXPECT_FALSE(avatar.showsPicture());
}

TEST_F(TestCompanyLogoAvatar, LinkWithoutAPictureKeepsTheIcon)
{
    CompanyLogoAvatar avatar(m_store->backend(), 48);
    int answered = 0;
    m_server.responder = [&answered](const ReceivedRequest&) {
        ++answered;
        return answered == 1 ? ScriptedReply{200, "not a picture", "image/png"}
                             : ScriptedReply{404, R"({"message":"gone"})"};
    };
    avatar.showLink(m_server.baseUrl() + QStringLiteral("/a"));
    ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
    processPendingEvents();
    EXPECT_FALSE(avatar.showsPicture());
    avatar.showLink(m_server.baseUrl() + QStringLiteral("/b"));
    ASSERT_TRUE(waitUntil([&] { return answered == 2; }));
    processPendingEvents();
    EXPECT_FALSE(avatar.showsPicture());
}

TEST_F(TestCompanyLogoAvatar, PickedPictureWinsOverTheLink)
{
    CompanyLogoAvatar avatar(m_store->backend(), 48);
    avatar.showPicture(pngBytes());
    EXPECT_TRUE(avatar.showsPicture());
    avatar.showLink(m_server.baseUrl() + QStringLiteral("/logo.png"));
    processPendingEvents();
    EXPECT_TRUE(m_server.received().isEmpty()) << "the picked picture stays on show";
    EXPECT_TRUE(avatar.showsPicture());
}

} // namespace
} // namespace tinctoria::test
