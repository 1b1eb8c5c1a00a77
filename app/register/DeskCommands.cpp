/*
 * Builds the desk's command list afresh from the register's state and the selected document.
 * Whether a menu command can run is taken from the document's actions menu, so the rules for kinds
 * and states stay in one place. Commands that can't run remain in the list with a tooltip giving a
 * reason, except the two proforma commands, which are added for a proforma alone. The order of the
 * calls is the order on screen.
 */
#include "register/DeskCommands.h"

#include "register/InvoiceAmounts.h"
#include "register/InvoiceRegisterState.h"

#include <QSet>

namespace tinctoria {

namespace {

const QString deskNoSelection = QStringLiteral("Najpierw zaznacz dokument w tabeli.");

} // namespace

QList<DeskCommand> deskCommands(const InvoiceRegisterState& state, const std::optional<Invoice>& selected)
{
    // One gate for all commands: nothing can run while an action or a load is in progress.
    const bool idle = !state.acting() && !state.loading();
    QSet<QString> offered;
    if (selected) {
        for (const RegisterActionItem& item : state.actionsMenu(*selected))
            offered.insert(item.key);
        // The desk's way to the send panel: there whenever the menu's own entry is.
        if (offered.contains(QStringLiteral("ksef")))
            offered.insert(QStringLiteral("ksef_send"));
    }
    const bool proforma = selected && selected->kind == u"proforma";
    // A negative amount left to pay means money is owed back, so the payment command becomes a
    // refund. With nothing selected this is false and the payment wording is used.
    const bool refund = selected && invoiceAmounts(*selected).toPay < 0;

    QList<DeskCommand> commands;
    // Appends one menu command and returns a pointer to it in the list. The next append may move
    // the list's storage, so the pointer has to be used before that.
    const auto add = [&](const char* key, const QString& label, const QString& reason = {}, bool divider = false) {
        DeskCommand command;
        command.key = QString::fromLatin1(key);
        command.label = label;
        command.iconKey = registerActionIcon(command.key);
        command.available = idle && selected && offered.contains(command.key);
        // Tried in order: the label if the command can run, the command's own reason if a document
        // is selected, the general reason for a selected document, and last the request to select
        // one.
        command.tooltip = command.available ? label
                          : !reason.isEmpty() && selected
                              ? reason
                              : (selected ? QStringLiteral("Czynność niedostępna dla tego rodzaju lub stanu dokumentu.")
                                          : deskNoSelection);
        command.dividerBefore = divider;
        commands.append(command);
        return &commands.last();
    };
    add("view", QStringLiteral("Otwórz dokument"));
    // Filled in by hand because its key isn't looked up among the menu's offers; going through add
    // would tie it to them.
    DeskCommand history;
    history.key = QStringLiteral("history");
    history.label = QStringLiteral("Historia dokumentu");
    history.iconKey = QStringLiteral("recurring");
    history.available = idle && selected.has_value();
    history.tooltip = selected ? QStringLiteral("Dokument, płatności oraz historia KSeF") : deskNoSelection;
    commands.append(history);
    add("edit", QStringLiteral("Edytuj szkic"),
        QStringLiteral("Edytować można szkic. Wystawiony dokument popraw korektą."));
    DeskCommand* pay = add("pay", refund ? QStringLiteral("Zarejestruj zwrot") : QStringLiteral("Dodaj płatność"));
    // Replaces the icon that add chose from the key. The key stays "pay", so the same action runs
    // for a payment and a refund.
    if (refund)
        pay->iconKey = QStringLiteral("refund");
    // The buyer's settlements: not a menu entry, there for any selected document.
    DeskCommand ledger;
    ledger.key = QStringLiteral("ledger");
    ledger.label = QStringLiteral("Rozrachunki klienta");
    ledger.iconKey = QStringLiteral("ledger");
    ledger.available = idle && selected.has_value();
    ledger.tooltip = selected ? ledger.label : deskNoSelection;
    commands.append(ledger);
    add("pdf", QStringLiteral("Zapisz PDF"), {}, true);
    add("print", QStringLiteral("Drukuj fakturę"));
    add("copy", proforma ? QStringLiteral("Wystaw fakturę z proformy") : QStringLiteral("Wystaw podobną"));
    add("correct", QStringLiteral("Wystaw korektę"));
    if (proforma) {
        add("advance", QStringLiteral("Wystaw zaliczkową"));
        add("final", QStringLiteral("Rozlicz zaliczki"));
    }
    // Available through the extra key inserted above, together with the "ksef" entry below it.
    add("ksef_send", QStringLiteral("KSeF · status i UPO"), {}, true);
    add("ksef", QStringLiteral("Sprawdź / eksportuj XML"));
    return commands;
}

} // namespace tinctoria
