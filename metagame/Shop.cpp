// Reading the catalogue and looking up prices and values.
#include "metagame/Shop.h"

#include "foundation/DataSource.h"
#include "foundation/QelLog.h"
#include "foundation/QelParser.h"
#include "foundation/Text.h"

#include <stdexcept>

namespace {

int32_t IntAttr(const TQelXMLTag& tag, std::string_view name)
{
    // A missing attribute goes through LeadingInt like any other text, so a catalogue entry
    // without "Cost2" or "BT" gets whatever LeadingInt makes of that value rather than an error.
    return LeadingInt(tag.AttributeValue(name));
}

TPoint ReadPoint(std::string_view text)
{
    // "X,Y" text is split at the first comma, so "5,3" gives {5, 3}. Text without a comma is read
    // whole as X with Y held at 0, so "12" gives {12, 0}.
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return {LeadingInt(text), 0};
    return {LeadingInt(text.substr(0, comma)), LeadingInt(text.substr(comma + 1))};
}

// A condition flag must say "true" or "false"; anything else stops the reading.
bool StrictFlag(const TQelXMLTag& tag, std::string_view name, size_t entry)
{
    // An absent flag means false and is no error; only a flag that is present but unreadable stops
    // the reading.
    const auto* attribute = tag.GetAttributeByName(name);
    if (!attribute)
        return false;
    auto value = StrictBool(attribute->Value);
    // The message counts entries from 1, so the entry at index 0 is reported as "upgrade 1".
    if (!value)
        throw std::runtime_error("upgrade " + IntToStr(static_cast<int64_t>(entry) + 1) + ": " + std::string(name) +
                                 " \"" + attribute->Value + "\" is not true or false");
    return *value;
}

std::string_view WithoutTrailingS(std::string_view name)
{
    // Every trailing "s" or "S" comes off, in either case, so "Hearts" and "Heartss" both become
    // "Heart" and can match a kostum ID written in the singular.
    while (!name.empty() && (name.back() == 's' || name.back() == 'S'))
        name.remove_suffix(1);
    return name;
}

int StageOf(int32_t pieceCount)
{
    // Only piece counts 2, 3 and 4 have a stage, mapping to indices 0, 1 and 2 of the three Cost
    // and Value entries. Any other count gives -1, and the lookups below then return 0.
    return pieceCount >= 2 && pieceCount <= 4 ? pieceCount - 2 : -1;
}

}  // namespace

bool TShop::LoadShop(const TDataSource& data, std::string_view fileName, TGameLog& log)
{
    std::string error;
    auto bytes = data.Read(fileName, &error);
    // A failed read empties both lists, so nothing from an earlier catalogue is left looking
    // valid.
    if (!bytes) {
        Kostums.clear();
        Upgrades.clear();
        log.WriteLog("Error LoadShop: " + error);
        return false;
    }
    return LoadShopText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), log);
}

bool TShop::LoadShopText(std::string_view text, TGameLog& log)
{
    // The lists are emptied before parsing. A document without ShopItems therefore leaves both
    // empty, and a failure partway leaves only what was read before it.
    Kostums.clear();
    Upgrades.clear();
    TQelParser document;
    document.LoadFromText(text);
    const TQelXMLTag* items = document.FindChildByName("ShopItems");
    if (!items) {
        log.WriteLog("Error LoadShop: no ShopItems element");
        return false;
    }
    // Each child of Kostums becomes an entry, whatever its tag name; "Cost1" to "Cost3" fill
    // Cost[0] to Cost[2]. A missing Kostums element is no error.
    if (const TQelXMLTag* kostums = items->FindChildByName("Kostums"))
        for (const auto& entry : kostums->Children) {
            TShopKostum kind;
            kind.ID = entry->AttributeValue("ID");
            kind.FileName = entry->AttributeValue("FileName");
            for (int i = 0; i < 3; ++i) {
                kind.Cost[static_cast<size_t>(i)] = IntAttr(*entry, "Cost" + IntToStr(i + 1));
                kind.Value[static_cast<size_t>(i)] = IntAttr(*entry, "Value" + IntToStr(i + 1));
            }
            Kostums.push_back(std::move(kind));
        }
    if (const TQelXMLTag* upgrades = items->FindChildByName("Upgrads"))
        for (size_t i = 0; i < upgrades->Children.size(); ++i) {
            const TQelXMLTag& entry = *upgrades->Children[i];
            TShopUpgrade upgrade;
            const bool read = LogAndCarryOn(log, "Error LoadShop", [&] {
                upgrade.ID = entry.AttributeValue("ID");
                upgrade.FileName = entry.AttributeValue("FileName");
                upgrade.Cost = IntAttr(entry, "Cost");
                upgrade.Pos = ReadPoint(entry.AttributeValue("Pos"));
                upgrade.BT = IntAttr(entry, "BT");
                upgrade.FileName2 = entry.AttributeValue("FileName2");
                upgrade.Pos2 = ReadPoint(entry.AttributeValue("Pos2"));
                upgrade.ExtraExpertGoal = IntAttr(entry, "ExtraExpertGoal");
                upgrade.NoMinus10 = StrictFlag(entry, "NoMinus10", i);
                upgrade.BagsCount = IntAttr(entry, "BagsCount");
                TPoint combo = ReadPoint(entry.AttributeValue("Combo"));
                upgrade.ComboCount = combo.X;
                upgrade.ComboKind = combo.Y;
                upgrade.WinGame = StrictFlag(entry, "WinGame", i);
            });
            // One bad flag ends the whole load with false, while the upgrades read before it stay
            // in Upgrades.
            if (!read)
                return false;
            Upgrades.push_back(std::move(upgrade));
        }
    return true;
}

const TShopKostum* TShop::FindKostum(std::string_view fishkaTypeName) const
{
    std::string_view kind = WithoutTrailingS(fishkaTypeName);
    // The comparison ignores case, and the first matching ID wins.
    for (const TShopKostum& entry : Kostums)
        if (EqualsNoCase(entry.ID, kind))
            return &entry;
    return nullptr;
}

int32_t TShop::GetValueByFishkaTypes(std::string_view fishkaTypeName, int32_t pieceCount) const
{
    const TShopKostum* kind = FindKostum(fishkaTypeName);
    int stage = StageOf(pieceCount);
    return kind && stage >= 0 ? kind->Value[static_cast<size_t>(stage)] : 0;
}

int32_t TShop::GetCostByFishkaTypes(std::string_view fishkaTypeName, int32_t pieceCount) const
{
    const TShopKostum* kind = FindKostum(fishkaTypeName);
    int stage = StageOf(pieceCount);
    return kind && stage >= 0 ? kind->Cost[static_cast<size_t>(stage)] : 0;
}

int32_t TShop::FindUpgrade(std::string_view id) const
{
    // IDs are compared exactly, unlike FindKostum. The returned index can be passed to Upgrade,
    // and -1 means no upgrade has that ID.
    for (size_t i = 0; i < Upgrades.size(); ++i)
        if (Upgrades[i].ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

const TShopUpgrade* TShop::Upgrade(int32_t number) const
{
    // Numbers outside the list give nullptr, so callers skip upgrade numbers from episodes or
    // profiles that the catalogue does not hold.
    if (number < 0 || number >= static_cast<int32_t>(Upgrades.size()))
        return nullptr;
    return &Upgrades[static_cast<size_t>(number)];
}
