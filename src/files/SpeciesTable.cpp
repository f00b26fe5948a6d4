/*
 * Builds the fixed table that maps each code 0..255 to its display name, and sets the
 * encounter-species slots to their start state. The table is filled at compile time from a sparse
 * list of code/name pairs. InitLocalSp resets the shared LocalSp array: slot 0 becomes the
 * unclassed record and slots 1..6 become free.
 */
#include "files/SpeciesTable.h"

#include <utility>

namespace files {

namespace {

// Sparse list of code/name pairs; any code from 0 to 255 not listed keeps an empty name in
// SpeciesNames. The pairs need not be in order. If a code appears twice, the later pair wins,
// because the loop assigns the pairs one after another.
constexpr std::pair<int, std::string_view> kNamedCodes[] = {
    {0, "nil"}, {1, "Other cet"}, {2, "Other cet?"}, {4, "NBHF"}, {5, "NBHF?"}, {19, "MixedSp"},
    {20, "Beaked whale sp"}, {21, "Pilot whale sp"}, {22, "LocalSp_A"}, {23, "LocalSp_B"},
    {24, "LocalSp_C"}, {25, "LocalSp_D"}, {26, "LocalSp_E"}, {27, "longAvNcyc1"},
    {28, "AvNcycRatioHi"}, {29, "Pinger?"}, {30, "Sonar"}, {31, "Sonar?"}, {32, "WUTs1"},
    {33, "WUTs2"}, {34, "WUTs3"}, {35, "WUTs4"}, {100, "Commersons Dolphin"}, {101, "Chilean Dolphin"},
    {102, "Heavisides Dolphin"}, {103, "Hectors Dolphin"}, {104, "Common Dolphin - long beaked"},
    {105, "Common Dolphin - short beaked"}, {106, "Common Dolphin - Arabian"},
    {107, "Pygmy Killer Whale"}, {108, "Pilot Whale - Short-finned"},
    {109, "Pilot Whale - Long-finned"}, {110, "Rissos Dolphin"}, {111, "Frasers Dolphin"},
    {112, "White-sided Dolphin - Atlantic"}, {113, "White-beaked Dolphin"}, {114, "Peales Dolphin"},
    {115, "Hourglass Dolphin"}, {116, "White-sided Dolphin - Pacific"}, {117, "Dusky Dolphin"},
    {118, "Right Whale Dolphin - Northern"}, {119, "Right Whale Dolphin - Southern"},
    {120, "Irrawaddy Dolphin"}, {121, "Snubfin Dolphin"}, {122, "Killer Whale"},
    {123, "Melon-headed Whale"}, {124, "False Killer Whale"}, {125, "Guiana dolphin"}, {126, "Tucuxi"},
    {127, "Humpback Dolphin - Pacific"}, {128, "Humpback Dolphin - Indian"},
    {129, "Humpback Dolphin - Atlantic"}, {130, "Spotted Dolphin - Pantropical"},
    {131, "Clymene Dolphin"}, {132, "Striped Dolphin"}, {133, "Spotted Dolphin - Atlantic"},
    {134, "Spinner Dolphin"}, {135, "Rough-toothed Dolphin"}, {136, "Bottlenose Dolphin - aduncus"},
    {137, "Bottlenose Dolphin - truncatus"}, {138, "Beluga"}, {139, "Narwhal"},
    {140, "Finless Porpoise"}, {141, "Spectacled Porpoise"}, {142, "Harbour Porpoise"},
    {143, "Vaquita"}, {144, "Burmeisters Porpoise"}, {145, "Dalls Porpoise"}, {146, "Sperm Whale"},
    {147, "Sperm Whale - Pygmy"}, {148, "Sperm Whale - Dwarf"}, {149, "Amazon River Dolphin"},
    {150, "Bolivian River Dolphin"}, {151, "Baiji"}, {152, "La Plata Dolphin"},
    {153, "Ganges and Indus River Dolphin"}, {154, "Arnouxs BW"}, {155, "Bairds BW"},
    {156, "Bottlenose Whale - Northern"}, {157, "Bottlenose Whale - Southern"},
    {158, "Indo-Pacific BW"}, {159, "Sowerbys BW"}, {160, "Andrews BW"}, {161, "Hubbs BW"},
    {162, "Blainvilles BW"}, {163, "Gervais BW"}, {164, "Ginkgo-toothed BW"}, {165, "Grays BW"},
    {166, "Hectors BW"}, {167, "Layards BW"}, {168, "Trues BW"}, {169, "Perrins BW"},
    {170, "Pygmy BW"}, {171, "Stejnegers BW"}, {172, "Spade Toothed Whale"}, {173, "Tasman BW"},
    {174, "Cuviers BW"}, {175, "RateProfile1"}, {176, "RateProfile2"}, {177, "RateProfile3"},
    {178, "RateProfile4"}, {179, "RateProfile5"}, {180, "RateProfile6"}, {214, "JetSki"},
    {215, "BtLarge"}, {216, "BtMed"}, {217, "BtNoEngine"}, {218, "BtOther"}, {219, "BtSmall"},
    {220, "BtTrawling"}, {221, "BtWatching"}, {222, "Breaching"}, {223, "Feeding"}, {224, "Logging"},
    {225, "Milling"}, {226, "behaviour 1"}, {227, "behaviour 2"}, {228, "Travel"}, {229, "GpSize 1"},
    {230, "GpSize 2"}, {231, "GpSize 3-4"}, {232, "GpSize 5-8"}, {233, "GpSize 9-16"},
    {234, "GpSize 17-32"}, {235, "GpSize >32"}, {236, "Sea0"}, {237, "Sea1"}, {238, "Sea2"},
    {239, "Sea3"}, {240, "Sea4"}, {241, "Sea5"}, {242, "Sea6"}, {243, "Seabirds Feeding"},
    {244, "Sea Ice"}, {245, "Rain"}, {246, "U0:"}, {247, "U1:"}, {248, "U2:"}, {249, "U3:"},
    {250, "U4:"}, {251, "U5:"}, {252, "U6:"}, {253, "U7:"}, {254, "U8:"}, {255, "U9:"},
};

// Constant-evaluated, so the whole table is built during compilation and nothing runs at startup.
constexpr CheckedArray<std::string_view, 0, 255> MakeSpeciesNames() {
  // Each element starts as a default string_view, which is empty; that is why unlisted codes have
  // no name.
  CheckedArray<std::string_view, 0, 255> names;
  for (const auto& [code, name] : kNamedCodes) names[code] = name;
  return names;
}

}  // namespace

// constinit makes the table constant-initialised. Code that reads SpeciesNames during other static
// initialisation therefore always sees it filled, whatever order the translation units start in.
constinit const CheckedArray<std::string_view, 0, 255> SpeciesNames = MakeSpeciesNames();

void InitLocalSp() {
  // Each of slots 1..6 gets a default record: EncSpByte 0 marks the slot as free, no file uses it
  // and its name is empty.
  for (int k = 1; k <= 6; ++k) LocalSp[k] = tLocalSpRec{};
  tLocalSpRec& unclassed = LocalSp[0];
  // Entry 0 is reset first so that no field keeps an earlier value. Its EncSpByte stays at code 0.
  // Then its colour, its six per-file flags (all set to true) and its name are set.
  unclassed = tLocalSpRec{};
  unclassed.Colour = platform::clWhite;
  unclassed.SpUsedByFile.fill(true);
  unclassed.LocalSpStr = "unclassed";
}

}  // namespace files
