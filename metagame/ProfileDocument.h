// The profile list inside "players.dat" as the XML reader gives it: the profiles by name,
// the first fault of a document read from the file, the profiles of a damaged text that
// read whole, and what must change before a document is written back so that it reads
// the same.
#pragma once

#include "foundation/QelParser.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view kListName = "PlayersListXML";

std::vector<TQelXMLTag*> Profiles(const TQelXMLTag& list);

// Names are compared and shown as the name edit would have taken them.
std::string NameOf(const TQelXMLTag& profile);

// A damaged file can leave elements or attributes whose names the reader made from junk
// ("abc/", "!--x"), and control characters in values; written back they would read as
// something else (a self-closing tag, a comment swallowing the rest, a plain file taken
// for a scrambled one) and move or lose the profiles. They carry nothing the game reads,
// so they are left out of the file.
void DropUnwritable(TQelXMLTag& tag);

// A second profile of one name could never be chosen (every lookup finds the first), and
// names cut to the edit's length can meet: the later ones get a number, within the length.
// The names changed, as "old" -> "new".
std::vector<std::string> MakeNamesUnique(TQelXMLTag& list);

// The first fault of a profile document, or nothing when it reads whole. Without a check
// sum only structure can be checked: a damaged byte that leaves the structure whole
// changes a value unseen, but one that breaks a tag is found here instead of moving or
// hiding the profiles after it.
std::string DamageOf(const TQelParser& document);

struct TSalvage {
    std::vector<std::unique_ptr<TQelXMLTag>> Profiles;
    std::vector<int> Kept;  // the index each profile had in the damaged text
    int Found = 0;
    int Current = -1;  // as the damaged text's list said, when it still can be read
};

// Each profile of a damaged text read on its own, so damage in one costs no other; only
// those that read whole are kept.
TSalvage SalvageProfiles(std::string_view text);
