/*
 * Answers the host's identity, capability and MIDI event requests and hands every other opcode to
 * the base dispatcher. Boolean answers become 1 or 0, and a null pointer gives 0 without reaching
 * the virtual method.
 */
#include "AudioEffectX.h"

vst::VstIntPtr AudioEffectX::dispatcher(vst::VstInt32 opcode, vst::VstInt32 index,
                                        vst::VstIntPtr value, void* ptr, float opt) {
    using namespace vst;
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents:
            return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effGetNumProgramCategories:
            return 1;
        case effGetProgramNameIndexed:
            // The arguments are crossed: value carries the category and index the program.
            return text != nullptr && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
        case effGetEffectName:
            return text != nullptr && getEffectName(text) ? 1 : 0;
        case effGetVendorString:
            return text != nullptr && getVendorString(text) ? 1 : 0;
        case effGetProductString:
            return text != nullptr && getProductString(text) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effCanDo:
            // A null text yields 0, the same as "don't know".
            return text != nullptr ? canDo(text) : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effGetVstVersion:
            return getVstVersion();
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        default:
            // Opening, closing, programs and editor requests are handled there, so an override
            // further down must also end in its parent's dispatcher.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
