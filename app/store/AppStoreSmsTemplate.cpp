// The ready-for-collection SMS template lives on this device only: it is never sent and outlasts a sign-out.

#include "store/AppStore.h"

namespace tinctoria {

QCoro::Task<void> AppStore::saveReadySmsTemplate(QString text)
{
    m_data.readySmsTemplate = text.trimmed();
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
}

} // namespace tinctoria
