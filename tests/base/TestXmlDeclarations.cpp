/*
 * Checks that hasXmlDeclarations reports DOCTYPE and ENTITY declarations in any letter case, even
 * an unfinished one, and ignores the bare words.
 */
#include "base/XmlDeclarations.h"

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

TEST(TestXmlDeclarations, TypeAndEntityDeclarationsAreFoundInAnyCase)
{
    struct Row {
        const char* text;
        bool declares;
    };
    // In the first three rows no "<!" is directly followed by either keyword; comment marks and
    // CDATA also begin with "<!" and must not count.
    const Row rows[] = {
        {"<?xml version=\"1.0\"?><Faktura><P_1>2026-12-01</P_1></Faktura>", false},
        {"<a>DOCTYPE i ENTITY jako zwykłe słowa</a>", false},
        {"<a><![CDATA[<!-- -->]]></a>", false},
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", true},
        {"<!doctype a><a/>", true},
        {"<a><!Entity x 'y'></a>", true},
        {"<a/><!DOCTYPE", true},
        // A dotless i upper-cases to I.
        {"<a><!ent\u0131ty x 'y'></a>", true},
        {"<!-- uwagi --><!-- --><a/><!DocType a>", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hasXmlDeclarations(QString::fromUtf8(row.text)), row.declares) << row.text;
}

} // namespace
} // namespace tinctoria
