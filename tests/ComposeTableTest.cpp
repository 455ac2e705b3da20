// The environment around SDL's start: an empty Compose table only where the user named none of
// their own, nothing else changed, and afterwards the environment exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "platform/sdl/ComposeTable.h"

namespace {

std::set<std::string> Environment() {
    std::set<std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        all.insert(*e);
    }
    return all;
}

// What differs from `before`: "+NAME=VALUE" for an entry added, "-NAME=VALUE" for one gone.
std::set<std::string> ChangesSince(const std::set<std::string>& before) {
    const std::set<std::string> now = Environment();
    std::set<std::string> changes;
    for (const std::string& e : now) {
        if (before.count(e) == 0) {
            changes.insert("+" + e);
        }
    }
    for (const std::string& e : before) {
        if (now.count(e) == 0) {
            changes.insert("-" + e);
        }
    }
    return changes;
}

struct Case {
    const char* what;
    std::optional<std::string> user;  // the user's XCOMPOSEFILE, if any
    const char* during;               // what SDL's start sees
    std::set<std::string> changes;    // in the environment meanwhile
};

TEST(ComposeTable, SkippedOnlyWhereTheUserNamedNoneAndRestoredAfter) {
    const Case cases[] = {
        {"unset", std::nullopt, "/dev/null", {"+XCOMPOSEFILE=/dev/null"}},
        {"the user's own table", "/home/user/.XCompose", "/home/user/.XCompose", {}},
        {"empty: the user wants no table at all", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.user) {
            ASSERT_EQ(setenv("XCOMPOSEFILE", c.user->c_str(), 1), 0);
        } else {
            ASSERT_EQ(unsetenv("XCOMPOSEFILE"), 0);
        }
        const std::set<std::string> before = Environment();
        {
            const ComposeTableSkipped skipped;
            const char* seen = std::getenv("XCOMPOSEFILE");
            ASSERT_NE(seen, nullptr);
            EXPECT_STREQ(seen, c.during);
            EXPECT_EQ(ChangesSince(before), c.changes);
        }
        EXPECT_EQ(ChangesSince(before), std::set<std::string>{});
    }
    unsetenv("XCOMPOSEFILE");
}

}  // namespace
