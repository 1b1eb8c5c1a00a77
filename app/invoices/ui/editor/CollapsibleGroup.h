#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace tinctoria {

// A titled group whose content shows only while it is expanded; the header button toggles it and reports the new
// state through toggled().
class CollapsibleGroup : public QWidget {
    Q_OBJECT
public:
    CollapsibleGroup(const QString& objectName, const QString& title, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QVBoxLayout* contentLayout() const { return m_contentLayout; }
    bool isExpanded() const;
    // Shows or hides the content without reporting it.
    void setExpanded(bool expanded);
    void setTitle(const QString& title);
    QString title() const;

signals:
    void toggled(bool expanded);

private:
    QToolButton* m_header;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
};

} // namespace tinctoria
