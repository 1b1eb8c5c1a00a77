#pragma once
// The register's side of an accountant's package run for tests: what the preview was shown, the owner's choices
// made in it, and the snacks.

#include "register/accountant/AccountantPackage.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria::test {

class FakePackageHost : public AccountantPackageHost {
public:
    QCoro::Task<bool> showPackagePreview(AccountantPackageWork& work, QList<Invoice> documents) override
    {
        ++previews;
        shownNote = work.purchasesNote;
        purchasesOpened = work.purchases.has_value();
        shownDocuments = documents.size();
        if (choose)
            choose(work);
        const bool answer = confirm;
        co_return answer;
    }
    void showSnack(const QString& text) override { snacks.append(text); }

    bool confirm = true;
    std::function<void(AccountantPackageWork&)> choose;
    int previews = 0;
    std::optional<QString> shownNote;
    bool purchasesOpened = false;
    qsizetype shownDocuments = 0;
    QStringList snacks;
};

} // namespace tinctoria::test
