/*
 * Covers a command definition from its JSON form to the words it is split into. Reading and
 * splitting are separate steps: fromJson leaves words empty until splitCmdWords runs. Device types
 * travel as one comma-separated text but are held as a list of integers, and isDifferent compares
 * them as a set.
 */
#include "varnel/model/full_cmd_info.h"

#include <functional>

#include <gtest/gtest.h>

#include "tests/varnel/model/json_keys.h"

namespace {

// The default mode 1 is the show command. Tests pass other numbers to reach the unknown mode or a
// refusal.
Json definition(const char* deviceTypes, int mode = 1)
{
    return {{"cmd", "show ip route"}, {"cmdRaw", "sh ip ro"}, {"mode", mode}, {"isAllDevcieType", false},
            {"deviceTypes", deviceTypes}};
}

// Fills cmd and cmdRaw with the same text and does not split it, so a test that needs words has to
// call splitCmdWords itself.
FullCmdInfo make(const QString& cmd, QList<int> types = {})
{
    FullCmdInfo info;
    info.cmd = cmd;
    info.cmdRaw = cmd;
    info.mode = CommandModeType::showCommand;
    info.deviceTypes = std::move(types);
    return info;
}

// Two blanks in a row give an empty word between them, so "show  version" has three words. A lone
// $ already counts as a placeholder.
TEST(FullCmdInfoTest, SplitsAtEverySingleBlankAndFlagsPlaceholders)
{
    struct Case {
        const char* cmd;
        QStringList words;
        bool placeholder;
    } cases[] = {
        {"show interface $if", {"show", "interface", "$if"}, true},
        {"show  version", {"show", "", "version"}, false},
        {"show version", {"show", "version"}, false},
        {"ping $", {"ping", "$"}, true},
    };
    for (const Case& c : cases) {
        FullCmdInfo info = make(c.cmd);
        info.splitCmdWords();
        EXPECT_EQ(info.words, c.words) << c.cmd;
        EXPECT_EQ(info.hasPlaceholder, c.placeholder) << c.cmd;
    }
}

TEST(FullCmdInfoTest, ReadsDeviceTypesAndRefusesUnknownModesAndNonIntegers)
{
    EXPECT_TRUE(FullCmdInfo::fromJson(definition("")).deviceTypes.isEmpty());
    EXPECT_EQ(FullCmdInfo::fromJson(definition("3,5")).deviceTypes, QList<int>({3, 5}));
    // Mode 0 is a valid value that reads as unknown, while 2 further down is refused.
    const FullCmdInfo read = FullCmdInfo::fromJson(definition("3", 0));
    EXPECT_EQ(read.cmd, "show ip route");
    EXPECT_EQ(read.cmdRaw, "sh ip ro");
    EXPECT_EQ(read.mode, CommandModeType::unknown);
    EXPECT_FALSE(read.isAllDevcieType);
    EXPECT_TRUE(read.words.isEmpty()); // split only when stored in the manager

    EXPECT_THROW(FullCmdInfo::fromJson(definition("3,x")), JsonError);
    // The trailing comma leaves an empty part that is no integer. Only a wholly empty text stands
    // for no device types.
    EXPECT_THROW(FullCmdInfo::fromJson(definition("3,")), JsonError);
    EXPECT_THROW(FullCmdInfo::fromJson(definition("", 2)), JsonError);
    EXPECT_THROW(FullCmdInfo::fromJson(without(definition(""), "isAllDevcieType")), JsonError);
    // The value 1.0 equals 1 but is stored as a floating-point number, and the reader insists on
    // an integer.
    EXPECT_THROW(FullCmdInfo::fromJson(with(definition(""), "mode", 1.0)), JsonError);
}

TEST(FullCmdInfoTest, WritesTheSubmittedObjectInWireOrder)
{
    FullCmdInfo info = make("show ip route", {3, 17});
    const Json out = info.toJson();
    EXPECT_EQ(keysOf(out), (std::vector<std::string>{"cmd", "cmdRaw", "mode", "isAllDevcieType", "deviceTypes"}));
    EXPECT_EQ(out.at("mode"), 1);
    EXPECT_EQ(out.at("deviceTypes"), "3,17");
    info.deviceTypes.clear();
    EXPECT_EQ(info.toJson().at("deviceTypes"), "");
}

TEST(FullCmdInfoTest, IsDifferentComparesFieldsAndTypeSets)
{
    const FullCmdInfo base = make("show version", {1, 2});
    FullCmdInfo copy;
    copy.clone(base);
    EXPECT_FALSE(base.isDifferent(copy));

    FullCmdInfo reordered = copy;
    reordered.deviceTypes = {2, 1};
    EXPECT_FALSE(base.isDifferent(reordered));

    // Every entry alters one field of a new copy, so a field left out of the comparison shows up
    // by itself. The list {1} is a subset of {1, 2}, which a check in one direction could miss.
    const std::function<void(FullCmdInfo&)> changes[] = {
        [](FullCmdInfo& c) { c.deviceTypes = {3, 4}; },
        [](FullCmdInfo& c) { c.deviceTypes = {1}; },
        [](FullCmdInfo& c) { c.cmd = "show vlan"; },
        [](FullCmdInfo& c) { c.cmdRaw = "sh ver"; },
        [](FullCmdInfo& c) { c.mode = CommandModeType::unknown; },
        [](FullCmdInfo& c) { c.isAllDevcieType = true; },
    };
    for (const auto& change : changes) {
        FullCmdInfo changed = copy;
        change(changed);
        EXPECT_TRUE(base.isDifferent(changed));
    }
}

TEST(FullCmdInfoTest, AnEditedCloneLeavesItsSourceAlone)
{
    FullCmdInfo source = make("show $x", {1, 2});
    source.splitCmdWords();
    FullCmdInfo copy;
    copy.clone(source);
    EXPECT_EQ(copy.words, source.words);
    EXPECT_TRUE(copy.hasPlaceholder);
    // The lists are edited after cloning because Qt lists share their data until one side writes.
    // The source must keep {1, 2} and $x.
    copy.deviceTypes.append(9);
    copy.words[1] = "run";
    EXPECT_EQ(source.deviceTypes, QList<int>({1, 2}));
    EXPECT_EQ(source.words.at(1), "$x");
}

TEST(FullCmdInfoTest, ModeNames)
{
    FullCmdInfo info;
    EXPECT_EQ(info.getMyModeName(), "Unknown");
    info.mode = CommandModeType::showCommand;
    EXPECT_EQ(info.getMyModeName(), "Show Command");
}

} // namespace
