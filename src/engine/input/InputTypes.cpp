/*
 * Registers the input enums by name, so that data can refer to their values as text.
 */
#include "engine/input/InputTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/input/Input.h"

namespace bf {

// The strings are separate from the enumerators: renaming an enumerator in code leaves data
// readable, while changing a string breaks data that uses the old spelling. A value added to
// either enum needs its own row here before data can name it.
void RegisterInputTypes(TypeRegistry& r) {
    r.Enum<TouchPhase>("TouchPhase", {{"Began", TouchPhase::Began},
                                      {"Moved", TouchPhase::Moved},
                                      {"Stationary", TouchPhase::Stationary},
                                      {"Ended", TouchPhase::Ended},
                                      {"Canceled", TouchPhase::Canceled}});
    // "Unknown" is a registered name like the others, so data can state it explicitly.
    r.Enum<SystemLanguage>("SystemLanguage", {{"Unknown", SystemLanguage::Unknown},
                                              {"English", SystemLanguage::English},
                                              {"Russian", SystemLanguage::Russian},
                                              {"Korean", SystemLanguage::Korean},
                                              {"Spanish", SystemLanguage::Spanish},
                                              {"Ukrainian", SystemLanguage::Ukrainian},
                                              {"Portuguese", SystemLanguage::Portuguese},
                                              {"German", SystemLanguage::German},
                                              {"French", SystemLanguage::French}});
}

}  // namespace bf
