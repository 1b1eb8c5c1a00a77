/*
 * Lets the user narrow the register by payment method or jump to a kind of document. Both ways end
 * in updateViewState, to which the dialog passes a function that edits the RegisterView, so it
 * keeps no filter values of its own. The list of methods is collected once, when the dialog is
 * built, and does not follow documents that arrive later.
 */
#include "register/ui/MoreFiltersDialog.h"

#include "invoices/ui/editor/EditorWidgets.h"
#include "register/InvoiceRegisterState.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tinctoria {

namespace {

// The label is UTF-8 text and serves twice, as the button's caption and as the end of its object
// name.
struct KindChip {
    const char* label;
    std::function<void(RegisterView&)> change;
};

const QList<KindChip>& kindChips()
{
    // The first two chips change only the filter and stay in the current workspace. The other four
    // set both fields, since a filter left over from before, such as "Szkice", would otherwise
    // still apply in the new workspace.
    static const QList<KindChip> chips{
        {"Wszystkie", [](RegisterView& view) { view.filter = QStringLiteral("Wszystkie"); }},
        {"Szkice", [](RegisterView& view) { view.filter = QStringLiteral("Szkice"); }},
        {"Zaliczki",
         [](RegisterView& view) {
             view.workspace = QStringLiteral("Zaliczki i rozliczenia");
             view.filter = QStringLiteral("Zaliczki");
         }},
        {"Końcowe",
         [](RegisterView& view) {
             view.workspace = QStringLiteral("Zaliczki i rozliczenia");
             view.filter = QStringLiteral("Końcowe");
         }},
        {"Korekty",
         [](RegisterView& view) {
             view.workspace = QStringLiteral("Korekty");
             view.filter = QStringLiteral("Wszystkie");
         }},
        {"Proformy",
         [](RegisterView& view) {
             view.workspace = QStringLiteral("Proformy");
             view.filter = QStringLiteral("Wszystkie");
         }},
    };
    return chips;
}

} // namespace

QStringList MoreFiltersDialog::methodChoices(const InvoiceRegisterState& state)
{
    // The value for all methods has to come first, because the constructor replaces the text at
    // index 0.
    QStringList choices{registerViewValues::allMethods()};
    choices.append(registerViewValues::storedMethods());
    for (const Invoice& document : state.documents()) {
        // If the stored methods are A and B and the documents have X, A, an empty method and X
        // again, only one X is added after B.
        if (!document.method.isEmpty() && !choices.contains(document.method))
            choices.append(document.method);
    }
    return choices;
}

MoreFiltersDialog::MoreFiltersDialog(InvoiceRegisterState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("more-filters"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Więcej filtrów"), 360);
    const QStringList values = methodChoices(state);
    QStringList texts = values;
    // Only the shown text changes. The list of values keeps its entry at the same index, and both
    // lists must stay equal in length and order.
    texts[0] = QStringLiteral("Wszystkie sposoby");
    frame->bodyLayout()->addWidget(editorChoice(QStringLiteral("invoice-method-filter"),
                                                QStringLiteral("Sposób płatności"), texts, frame->body(), m_method,
                                                values));
    selectChoiceValue(m_method, state.view().methodFilter);
    // activated is sent for a user's choice only, so selecting the current method in code does not
    // write to the view.
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        const QString value = m_method->itemData(index).toString();
        // value is captured by reference, which relies on updateViewState running the function
        // before it returns.
        m_state.updateViewState([&value](RegisterView& view) { view.methodFilter = value; });
    });
    frame->bodyLayout()->addSpacing(12);
    auto* chips = new QWidget(frame->body());
    auto* wrap = new WrapLayout(8, 8, chips);
    for (const KindChip& chip : kindChips()) {
        auto* button = new QPushButton(QString::fromUtf8(chip.label), chips);
        button->setObjectName(QStringLiteral("more-filters-") + QString::fromUtf8(chip.label));
        button->setProperty("variant", QStringLiteral("chip"));
        // Each button holds its own copy of the change. The view is updated first, and then the
        // dialog closes as accepted.
        connect(button, &QPushButton::clicked, this, [this, change = chip.change] {
            m_state.updateViewState(change);
            accept();
        });
        wrap->addWidget(button);
    }
    frame->bodyLayout()->addWidget(chips);
    frame->addClose(QStringLiteral("more-filters-close"));
}

} // namespace tinctoria
