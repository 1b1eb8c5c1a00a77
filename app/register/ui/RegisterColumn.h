#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace tinctoria {

class EmptyStateView;
class InvoiceRegisterState;
class InvoiceTotalsPanel;
class RegisterFilterBar;
class RegisterSelectionBar;
struct RegisterRows;

// The register's column of one layout: the filter bar, the store's notice and the load's error, the count line,
// the documents (cards on the narrow list, the table on the desk) or what stands in their place, the totals and, on
// the desk, the selection bar.
class RegisterColumn : public QWidget {
    Q_OBJECT
public:
    RegisterColumn(InvoiceRegisterState& state, bool desk, QWidget* documents, QWidget* parent = nullptr);

    void render(const RegisterRows& rows);
    RegisterFilterBar* filterBar() const { return m_filters; }

    // "3 dokumentów · PLN": the count, "dokument" for exactly one and "dokumentów" for any other number.
    static QString countLine(int count, const QString& currency);

private:
    InvoiceRegisterState& m_state;
    bool m_desk;
    RegisterFilterBar* m_filters;
    QLabel* m_notice;
    QLabel* m_error;
    QLabel* m_count;
    QStackedWidget* m_area;
    QWidget* m_busy;
    QWidget* m_documents;
    QWidget* m_empty;
    InvoiceTotalsPanel* m_totals;
    RegisterSelectionBar* m_selection = nullptr;
};

} // namespace tinctoria
