#pragma once
// The frame of one area of the production centre: a column under its section header, drawn again whenever the
// production store or the central store changes.

#include "production/ui/centre/CentreContext.h"

#include <QWidget>

class QVBoxLayout;

namespace tinctoria {

class CentreArea : public QWidget {
    Q_OBJECT
public:
    CentreArea(CentreContext context, const QString& objectName, QWidget* parent = nullptr);

    virtual void render() = 0;

protected:
    // Connects the stores' changes to render() and draws once; the subclass calls it at the end of its constructor.
    void start();

    CentreContext m_context;
    QVBoxLayout* m_column;
};

} // namespace tinctoria
