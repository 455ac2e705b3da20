// The environment around SDL's start: a Compose table with no sequences only where the user named
// none of their own, one that xkbcommon reads without complaint, nothing else changed, and
// afterwards the environment exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>

#include <cstdarg>
#include <cstdio>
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

// What xkbcommon, as SDL's Wayland start uses it, says while it reads the table XCOMPOSEFILE
// names; "" when it reads one without a word.
std::string XkbcommonComplaints() {
    static std::string said;
    said.clear();
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (context == nullptr) {
        return "no xkbcommon context";
    }
    xkb_context_set_log_fn(context,
                           [](xkb_context*, xkb_log_level, const char* format, va_list args) {
                               char line[512];
                               std::vsnprintf(line, sizeof line, format, args);
                               said += line;
                           });
    xkb_compose_table* table =
        xkb_compose_table_new_from_locale(context, "C", XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (table == nullptr && said.empty()) {
        said = "no table";
    }
    xkb_compose_table_unref(table);
    xkb_context_unref(context);
    return said;
}

// The bytes of the file at `path`.
std::string Contents(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[256];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            bytes.append(chunk, n);
        }
        std::fclose(f);
    }
    return bytes;
}

struct Case {
    const char* what;
    std::optional<std::string> user;    // the user's XCOMPOSEFILE, if any
    std::optional<std::string> during;  // what SDL's start sees; none: a table of no sequences
    std::set<std::string> changes;      // in the environment meanwhile, beyond XCOMPOSEFILE
};

TEST(ComposeTable, SkippedOnlyWhereTheUserNamedNoneAndRestoredAfter) {
    const Case cases[] = {
        {"unset", std::nullopt, std::nullopt, {}},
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
            std::set<std::string> changes = c.changes;
            if (c.during) {
                EXPECT_EQ(seen, *c.during);
            } else {
                // Blank: no sequence in it, nor an include of another table.
                EXPECT_EQ(Contents(seen), "\n");
                EXPECT_EQ(XkbcommonComplaints(), "");
                changes.insert(std::string("+XCOMPOSEFILE=") + seen);
            }
            EXPECT_EQ(ChangesSince(before), changes);
        }
        EXPECT_EQ(ChangesSince(before), std::set<std::string>{});
    }
    unsetenv("XCOMPOSEFILE");
}

}  // namespace
