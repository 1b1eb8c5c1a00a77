/*
 * Maps a page id to an icon key through one switch in which pages sharing an icon share a return:
 * 2, 6 and 16 give "clients", 11 and 13 give "factory". An id without a case, such as 8, gets
 * "settings", so the key is never empty.
 */
#include "shell/ModuleIconKeys.h"

namespace tinctoria {

QString moduleIconKeyForPage(int pageId)
{
    switch (pageId) {
    case 0:
        return QStringLiteral("home");
    case 1:
        return QStringLiteral("orders");
    case 2:
    case 6:
    case 16:
        return QStringLiteral("clients");
    case 3:
        return QStringLiteral("stock");
    case 4:
        return QStringLiteral("equipment");
    case 5:
        return QStringLiteral("chart");
    case 7:
        return QStringLiteral("help");
    case 9:
        return QStringLiteral("invoice");
    case 10:
        return QStringLiteral("supplier");
    case 11:
    case 13:
        return QStringLiteral("factory");
    case 12:
        return QStringLiteral("check");
    case 14:
        return QStringLiteral("idea");
    case 15:
        return QStringLiteral("calendar");
    default:
        return QStringLiteral("settings");
    }
}

} // namespace tinctoria
