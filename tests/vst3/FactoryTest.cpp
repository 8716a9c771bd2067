// What a host learns from the bundle before it makes an instance: the factory, the one class
// and its fixed identifier, the description beside the module, and what the module exports.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "KravnikVersion.h"
#include "Vst3Fixture.h"

using namespace vst3test;

namespace {

// The class identifier hosts store in sessions; it must never change.
constexpr const char* kClassIdWords = "6697E0C9D26D4ED499DBA116F1325207";

// Turns the identifier into 32 upper-case digits that can be compared with kClassIdWords whatever
// the platform's byte layout. On Windows the first word and the two halves of the second are
// stored low byte first: 6697E0C9 lies in memory as C9 E0 97 66, and reading indices 3, 2, 1, 0
// gives 6697E0C9 again. The last eight bytes are in plain order on both platforms.
std::string hexOf(const std::uint8_t (&cid)[16]) {
    // The bytes in the order the interface stores the four words on this platform.
#if defined(_WIN32)
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    // Elsewhere the bytes already lie in reading order, so the table changes nothing.
    const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    std::string hex;
    // Room for two digits and the terminator; a byte never needs more than FF.
    char digits[3];
    for (int i : order) {
        std::snprintf(digits, sizeof digits, "%02X", cid[i]);
        hex += digits;
    }
    return hex;
}

// Asks the bundle's factory for its version 3 interface, and gives null if it has none. The
// reference gained by the query is dropped at once, so the caller gets a borrowed pointer: it must
// not release it, and may use it only while the bundle keeps the factory alive.
vst3::IPluginFactory3* factory3() {
    auto* f = vst3::queryAs<vst3::IPluginFactory3>(bundle().factory());
    if (f != nullptr) f->release();
    return f;
}

}  // namespace

TEST(Vst3Factory, NamesTheVendorAndOneAudioEffectClass) {
    vst3::PFactoryInfo info{};
    ASSERT_EQ(bundle().factory()->getFactoryInfo(&info), vst3::kResultOk);
    EXPECT_STREQ(info.vendor, "Qorv");
    EXPECT_EQ(info.flags & vst3::PFactoryInfo::kUnicode, vst3::PFactoryInfo::kUnicode);
    // Fatal on failure, since the lookups below take index 0 as the only class and index 1 as out
    // of range.
    ASSERT_EQ(bundle().factory()->countClasses(), 1);

    vst3::PClassInfo plain{};
    ASSERT_EQ(bundle().factory()->getClassInfo(0, &plain), vst3::kResultOk);
    EXPECT_EQ(hexOf(plain.cid), kClassIdWords);
    EXPECT_STREQ(plain.category, "Audio Module Class");
    EXPECT_STREQ(plain.name, "Kravnik II");
    EXPECT_EQ(plain.cardinality, vst3::kManyInstances);
    EXPECT_NE(bundle().factory()->getClassInfo(1, &plain), vst3::kResultOk);
}

// The same class is read through the newer calls, which must agree with the plain one on the
// identifier and name. The version comes from the build's own header, so a release needs no edit
// here.
TEST(Vst3Factory, VersionsTwoAndThreeCarryTheSubcategoriesAndVersion) {
    vst3::IPluginFactory3* factory = factory3();
    ASSERT_NE(factory, nullptr);
    vst3::PClassInfo2 info2{};
    ASSERT_EQ(factory->getClassInfo2(0, &info2), vst3::kResultOk);
    EXPECT_EQ(hexOf(info2.cid), kClassIdWords);
    EXPECT_STREQ(info2.subCategories, "Fx|Distortion");
    EXPECT_STREQ(info2.vendor, "Qorv");
    EXPECT_STREQ(info2.version, KRAVNIK_VERSION);
    vst3::PClassInfoW infoW{};
    ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), vst3::kResultOk);
    EXPECT_EQ(text(infoW.name), "Kravnik II");
    EXPECT_EQ(text(infoW.vendor), "Qorv");
    EXPECT_STREQ(infoW.subCategories, "Fx|Distortion");
    // Both identifiers come from the same module in the same layout, so the raw bytes can be
    // compared without hexOf.
    EXPECT_EQ(std::memcmp(infoW.cid, info2.cid, 16), 0);
}

// Two ways to fail: a class identifier the factory does not have, then the right class with an
// interface it does not offer.
TEST(Vst3Factory, MakesNothingForAnotherClassOrAnUnknownInterface) {
    vst3::PClassInfo info{};
    ASSERT_EQ(bundle().factory()->getClassInfo(0, &info), vst3::kResultOk);
    // Preset to a non-null address, so that the null check afterwards proves the factory cleared
    // the pointer on failure. It is set again before the second call for the same reason.
    void* object = &info;
    char other[16] = {1, 2, 3};
    EXPECT_NE(bundle().factory()->createInstance(other, vst3::IComponent::iid.id(), &object), vst3::kResultOk);
    EXPECT_EQ(object, nullptr);
    object = &info;
    const vst3::Uid unknown = vst3::Uid::of(0x12345678, 0x9ABCDEF0, 0x12345678, 0x9ABCDEF0);
    EXPECT_EQ(bundle().factory()->createInstance(reinterpret_cast<const char*>(info.cid), unknown.id(), &object),
              vst3::kNoInterface);
    EXPECT_EQ(object, nullptr);
}

// One object answers for the component, processor and controller interfaces alike, so a host can
// reach each of them from the component.
TEST(Vst3Factory, TheInstanceAnswersForItsInterfacesAndNoOther) {
    auto plugin = newPlugin(false);
    vst3::IComponent* component = plugin->component();
    for (const vst3::Uid* iid : {&vst3::FUnknown::iid, &vst3::IPluginBase::iid, &vst3::IAudioProcessor::iid,
                                 &vst3::IEditController::iid, &vst3::IMidiMapping::iid, &vst3::IUnitInfo::iid,
                                 &vst3::IProcessContextRequirements::iid}) {
        void* object = nullptr;
        EXPECT_EQ(component->queryInterface(iid->id(), &object), vst3::kResultOk);
        ASSERT_NE(object, nullptr);
        // A successful query hands over a reference; without this release the instance would
        // outlive the test.
        static_cast<vst3::FUnknown*>(object)->release();
    }
    for (const vst3::Uid* iid : {&vst3::IPluginFactory::iid, &vst3::IPlugView::iid, &vst3::IBStream::iid}) {
        // Non-null beforehand, so a refusal that left the pointer alone would be caught.
        void* object = component;
        EXPECT_EQ(component->queryInterface(iid->id(), &object), vst3::kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
    // Even for an interface the object has, a null place for the result must be reported and not
    // written through.
    EXPECT_EQ(component->queryInterface(vst3::IComponent::iid.id(), nullptr), vst3::kInvalidArgument);
}

// The file is searched as text and not parsed, so its spacing counts: one space after each colon
// and after the comma in the list. Changing how it is laid out breaks these checks even if the
// JSON means the same.
TEST(Vst3Factory, TheDescriptionBesideTheModuleNamesTheSameClass) {
    std::ifstream file(std::string(KRAVNIK_VST3_BUNDLE) + "/Contents/Resources/moduleinfo.json");
    ASSERT_TRUE(file.good());
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string json = contents.str();
    EXPECT_NE(json.find(std::string("\"CID\": \"") + kClassIdWords + "\""), std::string::npos);
    EXPECT_NE(json.find("\"Vendor\": \"Qorv\""), std::string::npos);
    EXPECT_NE(json.find("\"Sub Categories\": [\"Fx\", \"Distortion\"]"), std::string::npos);
    EXPECT_NE(json.find(std::string("\"Version\": \"") + KRAVNIK_VERSION + "\""), std::string::npos);
}

// A host tells a plug-in's format by the symbols it finds. The entry names of VST 2 (the older one
// is main) and LV2 must therefore be absent, or a scanner could take this module for one of those.
TEST(Vst3Factory, TheModuleExportsItsEntryPointsAndNoVst2Entry) {
#if defined(_WIN32)
    for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll"}) EXPECT_NE(bundle().symbol(name), nullptr) << name;
#else
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"}) {
        EXPECT_NE(bundle().symbol(name), nullptr) << name;
    }
#endif
    for (const char* name : {"VSTPluginMain", "main", "lv2_descriptor"}) EXPECT_EQ(bundle().symbol(name), nullptr) << name;
}
