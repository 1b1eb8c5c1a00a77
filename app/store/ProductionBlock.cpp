/*
 * Turns the production block into its data-file form in two ways: as a Json tree and as text
 * written straight to an output. Both must carry the same seven keys, because
 * ProductionStore::restoreFromJson reads one layout; a key added to one belongs in the other and
 * in that reader.
 */
#include "store/ProductionBlock.h"

namespace tinctoria {

Json ProductionBlock::toJson() const
{
    Json list = Json::array();
    for (const ProductionRecord& record : records)
        list.push_back(record.toJson());
    // The 7 matches the add calls below, so it changes with them.
    json::MapBuilder block(7);
    block.add("company", json::value(company));
    block.add("user", json::value(user));
    block.add("records", std::move(list));
    block.add("pending", json::value(pending));
    block.add("flight", flight);
    block.add("readable", readable);
    block.add("editable", editable);
    return block.take();
}

void ProductionBlock::writeJson(json::JsonText& out) const
{
    out.openMap();
    out.key("company");
    out.value(json::value(company));
    out.key("user");
    out.value(json::value(user));
    out.key("records");
    out.openList();
    for (const ProductionRecord& record : records)
        record.writeJson(out);
    out.closeList();
    out.key("pending");
    out.value(json::value(pending));
    out.key("flight");
    out.value(flight);
    out.key("readable");
    out.value(readable);
    out.key("editable");
    out.value(editable);
    out.closeMap();
}

} // namespace tinctoria
