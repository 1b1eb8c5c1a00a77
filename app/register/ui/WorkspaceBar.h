#pragma once

#include <QHash>
#include <QScrollArea>
#include <QStringList>

class QPushButton;

namespace tinctoria {

// The register's workspaces in a row that scrolls sideways: selectable chips on the narrow list, tabs underlined in
// the current one on the wide desk. Each is keyed "workspace-<name>" and shows its module icon.
class WorkspaceBar : public QScrollArea {
    Q_OBJECT
public:
    enum class Style { chips, tabs };

    WorkspaceBar(Style style, QWidget* parent = nullptr);

    // The workspaces offered, in order.
    static const QStringList& shownWorkspaces();
    void setCurrent(const QString& workspace);
    QPushButton* button(const QString& workspace) const { return m_buttons.value(workspace); }

signals:
    void chosen(const QString& workspace);

private:
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace tinctoria
