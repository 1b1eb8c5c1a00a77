#pragma once

#include "register/RegisterIndex.h"

#include <QList>

#include <memory>

namespace tinctoria {

// What the register shows at one moment: the index of the last load and the positions of the visible documents in
// it, in their order. Shared by the cards, the table and the panels; the index keeps the documents alive.
struct RegisterRows {
    std::shared_ptr<const RegisterIndex> index = std::make_shared<const RegisterIndex>();
    QList<int> visible;

    int count() const noexcept { return int(visible.size()); }
    const Invoice& document(int row) const { return index->document(visible.at(row)); }
    const RegisterRowFacts& facts(int row) const { return index->facts(visible.at(row)); }
    // The row of the document with the id, or -1.
    int rowOf(const QString& id) const
    {
        for (int row = 0; row < count(); ++row) {
            if (document(row).id == id)
                return row;
        }
        return -1;
    }
    // The visible documents, in order; valid while this value lives.
    QList<const Invoice*> documents() const
    {
        QList<const Invoice*> out;
        out.reserve(visible.size());
        for (int position : visible)
            out.append(&index->document(position));
        return out;
    }
};

} // namespace tinctoria
