/*
 * Displays fixed information about the scope of the invoicing in a window-modal dialog with a
 * single close button. The constructor turns an array of texts into wrapped labels, one below the
 * other, and showReadinessDialog opens the dialog and waits for it to close. It reads no settings
 * or state, so the texts have to be edited by hand when the features they describe change.
 */
#include "register/ui/ReadinessDialog.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tinctoria {

ReadinessDialog::ReadinessDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("invoice-readiness-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Zakres obsługi faktur i KSeF"), 600);
    frame->bodyLayout()->setSpacing(14);
    // One element becomes one paragraph, in this order, so adding a topic takes only another
    // element. The literals inside an element are joined by the compiler with nothing between
    // them, which is why each piece but the last ends in a space.
    const QString paragraphs[] = {
        QStringLiteral("DOSTĘPNE: faktury krajowe PLN, proformy, zaliczki, końcowe, serie korekt, wpłaty i zwroty. "
                       "Dostępne jest połączenie z produkcyjnym KSeF. Dostępne są wysyłka online, pobieranie faktur "
                       "zakupowych i UPO."),
        QStringLiteral("PRZED PRODUKCJĄ: uprawnienia właściwej firmy, certyfikat/token w bezpiecznym magazynie "
                       "serwera, sprawdzenie odrębnej konfiguracji, kontroli NIP i procedur podatkowych, próba "
                       "uzgodniona z księgowością. Zakres operacji produkcyjnych jest uruchamiany osobno od "
                       "uwierzytelniania."),
        QStringLiteral("OFFLINE24: wymagane certyfikaty KSeF (w tym typu 2), podpis drugiego kodu QR, terminy wysyłki "
                       "i obsługa awarii. Sam szkic zapisany bez internetu nie jest fakturą offline24. Ten tryb jest "
                       "zablokowany."),
        QStringLiteral("WALUTY: PLN, EUR, USD, GBP, CHF i CZK dla zwykłych krajowych faktur VAT 23/8/5 i ich korekt, "
                       "bez zleceń, zaliczek i MPP w walucie obcej. VAT w PLN według zapisanego kursu NBP. Nie "
                       "obsługujemy procedur zagranicznych, różnic kursowych ani innych zasad przeliczania VAT. PDF "
                       "może mieć nagłówki polsko-angielskie; własne nazwy usług i uwagi pozostają bez tłumaczenia."),
        QStringLiteral("ZAKUPY: podgląd ręcznie wybranego XML. Pobieranie z produkcyjnego KSeF jest dostępne w "
                       "zakładce Zakupy; dokumenty nie są automatycznie księgowane ani dopisywane do magazynu. Import "
                       "bankowy wymaga CSV w udokumentowanym formacie i zatwierdzenia każdej wpłaty."),
    };
    for (const QString& text : paragraphs) {
        auto* paragraph = new QLabel(text, frame->body());
        // The paragraphs share one object name: findChildren with it returns them all, while
        // findChild returns just one.
        paragraph->setObjectName(QStringLiteral("invoice-readiness-paragraph"));
        // Without wrapping, each paragraph would ask for the width of its whole text on one line.
        paragraph->setWordWrap(true);
        frame->bodyLayout()->addWidget(paragraph);
    }
    frame->addClose(QStringLiteral("invoice-readiness-close"));
}

// There is no answer to collect, so this waits with openUntilClosed instead of dialogResult. The
// parent is a plain pointer that is used as soon as the dialog is built.
QCoro::Task<void> showReadinessDialog(QWidget* parent)
{
    QCoro::Task<void> showing = openUntilClosed(new ReadinessDialog(parent));
    co_await std::move(showing);
}

} // namespace tinctoria
