#include "account/ui/InviteWorker.h"

#include "account/ui/MemberAccessDialog.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

const QString inviteFailedText = QStringLiteral("Nie udało się utworzyć zaproszenia.");

InviteCodeSheet::InviteCodeSheet(const QString& code, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("inviteCodeSheet"));
    setWindowTitle(QStringLiteral("Kod dla pracownika"));
    setModal(true);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setProperty("textRole", QStringLiteral("title"));
    auto* how = new QLabel(QStringLiteral("Pracownik wybiera „Pracownik” na ekranie logowania, aktywuje kod i ustala "
                                          "własny 6-cyfrowy PIN. Prywatny e-mail nie jest potrzebny."),
                           this);
    how->setWordWrap(true);
    auto* codeLabel = new QLabel(code, this);
    codeLabel->setObjectName(QStringLiteral("inviteCode"));
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = codeLabel->font();
    font.setPixelSize(28);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    codeLabel->setFont(font);
    auto* validity = new QLabel(QStringLiteral("Kod jest ważny przez 7 dni do chwili aktywacji. Po aktywacji staje się "
                                               "identyfikatorem logowania pracownika — przekaż go bezpiecznie."),
                                this);
    validity->setWordWrap(true);
    auto* done = new QPushButton(QStringLiteral("Gotowe"), this);
    done->setObjectName(QStringLiteral("inviteCodeDone"));
    done->setProperty("variant", QStringLiteral("filled"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(heading);
    layout->addWidget(how);
    layout->addWidget(codeLabel);
    layout->addWidget(validity);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    setMaximumWidth(560);
}

QCoro::Task<void> inviteWorker(QWidget* context, AppStore& store)
{
    QPointer<QWidget> page(context);
    QPointer<MemberAccessDialog> dialog = new MemberAccessDialog(std::nullopt, context);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    if (!dialog)
        co_return;
    const AccessChoice choice = dialog->choice();
    dialog->deleteLater();
    if (result != QDialog::Accepted || !page)
        co_return;
    QString code;
    try {
        QCoro::Task<QString> creating = store.createStaffInvite(choice.role, choice.rights);
        code = co_await std::move(creating);
    } catch (...) {
        if (page)
            showSnackBar(page, inviteFailedText);
        co_return;
    }
    if (!page)
        co_return;
    auto* sheet = new InviteCodeSheet(code, page);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

} // namespace tinctoria
