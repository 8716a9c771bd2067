/*
 * Follows loading through its two stages and checks that each refuses with a message naming the
 * cause. Module::load opens the library and looks up its entry; Instance::create then calls that
 * entry and inspects the record it returns. The small fake libraries each fail at one chosen
 * point.
 */
#include "Instance.h"
#include "Module.h"

#include <gtest/gtest.h>

using testhost::Host;
using testhost::Instance;
using testhost::Module;

TEST(Module, LoadsTheBuiltPluginAndFindsItsEntry) {
    std::string error;
    auto module = Module::load(KRAVNIK_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;
    EXPECT_NE(module->entry(), nullptr);
    EXPECT_EQ(module->path(), KRAVNIK_MODULE_PATH);
}

TEST(Module, RefusesWhatIsNotAModule) {
    struct Case {
        const char* path;
        const char* errorPart;
    };
    const Case cases[] = {
        {"no-such-dir/no-such-module.so", "cannot load"},
        {KRAVNIK_FAKE_NO_ENTRY, "neither VSTPluginMain nor main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(Module::load(c.path, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(Instance, RefusesAnEntryThatGivesNoEffect) {
    struct Case {
        const char* path;
        const char* errorPart;
    };
    const Case cases[] = {
        {KRAVNIK_FAKE_NO_RECORD, "returned no effect"},
        {KRAVNIK_FAKE_BAD_MAGIC, "'VstP'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto module = Module::load(c.path, error);
        // These libraries do have an entry, so loading has to succeed; the refusal belongs to
        // create, which reuses the same error string.
        ASSERT_TRUE(module) << error;
        Host host;
        EXPECT_FALSE(Instance::create(*module, host, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}
