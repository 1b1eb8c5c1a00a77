#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QLabel>
#include <QString>

namespace tinctoria {

class BackendClient;

// The company's round avatar: a picture given as bytes (a logo just picked), else the logo behind a signed link,
// else the factory icon. A link is read once; a later link replaces the picture only when it has arrived.
class CompanyLogoAvatar : public QLabel {
    Q_OBJECT
public:
    CompanyLogoAvatar(BackendClient& backend, int diameter, QWidget* parent = nullptr);

    void showPicture(const QByteArray& bytes);
    void showLink(const QString& url);
    // Whether a picture (rather than the icon) is on show.
    bool showsPicture() const noexcept { return m_showsPicture; }

signals:
    void pictureShown();

private:
    QCoro::Task<void> load(QString url);
    bool setPicture(const QByteArray& bytes);
    void showIcon();

    BackendClient& m_backend;
    int m_diameter;
    QString m_link;
    bool m_fromBytes = false;
    bool m_showsPicture = false;
};

} // namespace tinctoria
