// The applicator presets: their slugs and which entry of the register describes which preset.

#include "support/TestSupport.h"

#include "production/ApplicatorPreset.h"

namespace tinctoria {
namespace {

// One id serves for all entries, since these tests look only at which preset the name and model
// lead to.
Applicator entry(const char* name, const char* model)
{
    Applicator applicator;
    applicator.id = QStringLiteral("a1");
    applicator.name = QString::fromUtf8(name);
    applicator.model = QString::fromUtf8(model);
    return applicator;
}

TEST(TestApplicatorPreset, SlugOfEveryPreset)
{
    QStringList slugs;
    for (const ApplicatorPreset& preset : applicatorPresets())
        slugs.append(preset.slug());
    // The order counts as well as the slugs: the register's tests take presets by position, 0 for
    // the Sprint XE and 5 for the Encore LT.
    EXPECT_EQ(slugs, (QStringList{QStringLiteral("wagner-sprint-xe"), QStringLiteral("wagner-sprint-2-b"),
                                  QStringLiteral("wagner-sprint-2-h"), QStringLiteral("gema-optiflex-pro-b"),
                                  QStringLiteral("gema-optiflex-pro-q"), QStringLiteral("nordson-encore-lt"),
                                  QStringLiteral("sames-inocart-vt")}));
}

TEST(TestApplicatorPreset, EveryPresetHasItsPictureInTheResources)
{
    for (const ApplicatorPreset& preset : applicatorPresets()) {
        EXPECT_TRUE(preset.imageAsset.startsWith(QStringLiteral("assets/applicators/")));
        // The file name is tied to the slug: for "wagner-sprint-xe" the path must end in
        // "wagner-sprint-xe.jpg" or "wagner-sprint-xe.png". A renamed slug therefore needs a
        // renamed picture.
        EXPECT_TRUE(preset.imageAsset.endsWith(preset.slug() + QStringLiteral(".jpg"))
                    || preset.imageAsset.endsWith(preset.slug() + QStringLiteral(".png")))
            << preset.imageAsset.toStdString();
    }
}

TEST(TestApplicatorPreset, MatchTable)
{
    // A model that holds the full preset text matches when the name is empty, is the maker alone
    // or is that same full text. So "Gema" with "Gema OptiFlex Pro Q" matches, while "Moja
    // maszyna" with "Wagner Sprint XE" does not. A maker without a model, or with just "Sprint",
    // is too little to pick a preset.
    const struct {
        const char* name;
        const char* model;
        const char* slug; // empty: no preset
    } cases[] = {
        {"Wagner", "Sprint XE", "wagner-sprint-xe"},
        {"Wagner", "sprint  xe", "wagner-sprint-xe"},        // small letters, two blanks
        {"  WAGNER ", "\tSprint\n XE ", "wagner-sprint-xe"}, // any white space, any case
        {"Wagner Sprint XE", "", "wagner-sprint-xe"},        // name holds both, model empty
        {"wagner  sprint xe", "Sprint XE", "wagner-sprint-xe"},
        {"Moja maszyna", "Wagner Sprint XE", ""}, // the joined text as model under another name
        {"", "Gema OptiFlex Pro Q", "gema-optiflex-pro-q"},
        {"Gema", "Gema OptiFlex Pro Q", "gema-optiflex-pro-q"},
        {"Gema OptiFlex Pro Q", "Gema OptiFlex Pro Q", "gema-optiflex-pro-q"},
        {"Wagner Sprint XE", "Sprint 2 B", ""}, // name of one preset, model of another
        {"Wagner", "Sprint 2 H", "wagner-sprint-2-h"},
        {"Nordson", "", ""},
        {"Wagner", "Sprint", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const std::optional<ApplicatorPreset> preset = matchApplicatorPreset(entry(c.name, c.model));
        // No match becomes a null QString, which Qt compares as equal to the empty text in the
        // table, so one comparison serves both outcomes.
        EXPECT_EQ(preset ? preset->slug() : QString(), QString::fromUtf8(c.slug)) << c.name << " / " << c.model;
    }
}

} // namespace
} // namespace tinctoria
