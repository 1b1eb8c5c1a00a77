#pragma once
// What the update dialog and the banner show for the checker's present state, without a screen.

#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

class UpdateChecker;

struct UpdateDialogContent {
    QString title;
    std::optional<QString> installed;
    bool progress = false;
    std::optional<QString> failure;
    std::optional<QString> status;
    // Each note as its line, "• " first, in manifest order.
    QStringList notes;
    std::optional<QString> instruction;
    bool retryShown = false;
    bool retryEnabled = false;
    bool updateShown = false;
    bool operator==(const UpdateDialogContent&) const = default;
};

UpdateDialogContent updateDialogContent(const UpdateChecker& checker);
QString updateBannerText(const QString& version);

inline const QString updateCheckFailedText =
    QStringLiteral("Nie udało się sprawdzić wersji. Sprawdź połączenie i spróbuj ponownie. Możesz dalej pracować.");
inline const QString updateOpenFailedText =
    QStringLiteral("Nie udało się otworzyć aktualizacji. Spróbuj ponownie później.");

} // namespace tinctoria
