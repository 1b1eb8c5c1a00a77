#pragma once

#include "invoices/editor/InvoiceEditorInputs.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tinctoria {

class InvoiceEditorState;
class InvoiceLinesStep;
class InvoicePartyStep;
class InvoicePreviewStep;

// The invoice editor as a modal dialog over the register: the title and close button, the step chips, the steps,
// and the footer with the totals, the draft's state and the buttons. From a window 1000 pixels wide it shows two
// steps (data with lines, then the preview), on a narrower one three. It cannot be left by Escape or a click
// outside while it holds changes: those ask first whether to keep the draft.
class InvoiceEditorScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxWidth = 1050;

    // Opens the state (which may throw FormatError for a document that does not read).
    InvoiceEditorScreen(InvoiceEditorInputs inputs, QWidget* parent = nullptr);
    ~InvoiceEditorScreen() override;

    InvoiceEditorState& state() const { return *m_state; }
    // The stored document the editor closed with, or none.
    std::optional<Invoice> storedDocument() const;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void render();
    void fitToWindow();
    void requestClose();
    void runPrimary();

    InvoiceEditorState* m_state;
    QLabel* m_title;
    QToolButton* m_close;
    QList<QPushButton*> m_chips;
    QProgressBar* m_progress;
    QScrollArea* m_scroll;
    QLabel* m_error;
    InvoicePartyStep* m_party;
    QWidget* m_gap;
    InvoiceLinesStep* m_lines;
    InvoicePreviewStep* m_preview;
    QLabel* m_gross;
    QLabel* m_totals;
    QLabel* m_draftStatus;
    QPushButton* m_back;
    QPushButton* m_saveDraft;
    QPushButton* m_primary;
    QPointer<QWidget> m_watchedWindow;
    bool m_rendering = false;
};

// Opens the editor over the window of `parent` and completes with the stored document, or none when it was closed
// otherwise. A document that cannot be opened throws before anything is shown.
QCoro::Task<std::optional<Invoice>> showInvoiceEditor(QWidget* parent, InvoiceEditorInputs inputs);

// "Zachować szkic?": true for "Zachowaj i zamknij", false for "Wróć do edycji" or a dismissal.
QCoro::Task<bool> keepDraftDialog(QWidget* parent);

} // namespace tinctoria
