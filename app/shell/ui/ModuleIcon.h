#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tinctoria {

// The application's own multi-colour module icons: one vector drawing per key on a shared 32 × 32 frame (four
// gradients and a common outline); an unknown key draws the plain document. A disabled icon is drawn grey by
// luminance and half transparent.

// The drawing a key uses (keys that show the same picture share one).
QString moduleIconDrawing(const QString& key);
// Every key with a drawing of its own, in the order of the icon sheet.
const QStringList& moduleIconKeys();
// The icon as an image of size × size logical pixels.
QImage renderModuleIcon(const QString& key, int size, bool enabled = true, qreal devicePixelRatio = 1.0);
// The icon for a button or menu entry shown on the widget's screen.
QIcon moduleButtonIcon(const QString& key, int size, const QWidget* widget);

class ModuleIcon : public QWidget {
    Q_OBJECT
public:
    ModuleIcon(const QString& key, int size, bool enabled = true, QWidget* parent = nullptr);

    const QString& key() const noexcept { return m_key; }
    bool isIconEnabled() const noexcept { return m_enabled; }
    void setKey(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    bool m_enabled;
};

} // namespace tinctoria
