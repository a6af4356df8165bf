#include "model/watershed.h"

namespace vodaris {

bool operator==(const ContourList& a, const ContourList& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].text != b.entries[i].text || !(a.entries[i].value == b.entries[i].value)) return false;
    }
    return true;
}

bool operator==(const WatershedForm& a, const WatershedForm& b) {
    return a.texts == b.texts && a.liz == b.liz && a.f == b.f && a.shares == b.shares;
}

std::string_view fieldHint(int fieldNumber) {
    switch (fieldNumber) {
    case 1: return "Duzina izohipse";
    case 2: return "Povrsina sliva";
    case 3: return "Povrsina izmedju susjednih izohipsi";
    case 4: return "Duzina linije vododjelnice";
    case 6: return "Duzina sliva po matici glavnog vodotoka";
    case 7: return "Duzina sliva mjerena serijom paralelnih linija";
    case 8: return "Povrsina veceg dijela sliva";
    case 9: return "Povrsina manjeg dijela sliva";
    case 24: return "Nadmorska visina najnize izohipse";
    case 25: return "Ekvidistanca";
    case 26: return "Najniza kota u slivu";
    case 27: return "Najvisa kota u slivu";
    case 28: return "Duzina glavnog vodotoka sa pritokama I i II reda";
    case 30: return "Rastojanje izmedju izvorista i usca";
    case 31: return "Dio sliva sastavljen od jako vodopropusnih tvorevina";
    case 32: return "Dio sliva sastavljen od srednje vodopropusnih tvorevina";
    case 33: return "Dio sliva sastavljen od slabo vodopropusnih tvorevina";
    case 34: return "Dio sliva pod sumom";
    case 35: return "Dio sliva pod travama i vocnjacima";
    case 36: return "Dio sliva pod goletima i oranicama";
    case 37: return "Visina bujicne kise";
    case 38: return "Srednja godisnja temperatura vazduha";
    case 39: return "Srednja godisnja kolicina padavina";
    default: return "";
    }
}

}  // namespace vodaris
