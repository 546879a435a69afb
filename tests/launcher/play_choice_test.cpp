// What the viewer plays for the names on its command line, and the order of a folder's
// pictures: pure decisions, shown as tables of cases.
#include "tools/vistarelle/play_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/listfile/natural_order.h"

namespace {

using vistarelle::launcher::choose_what_to_play;
using vistarelle::launcher::FolderFile;
using vistarelle::launcher::NamedPath;
using vistarelle::launcher::PathKind;
using vistarelle::launcher::PlayChoice;
using vistarelle::launcher::PlayFolder;
using vistarelle::launcher::PlayPictures;
using vistarelle::launcher::Refusal;
using vistarelle::launcher::UseFolder;
using vistarelle::launcher::UseList;

// Each pair is checked both ways, so every listed order must be strict: before < after holds and
// after < before fails. This also rules out ties between distinct strings.
TEST(NaturalOrder, NumbersByValueLettersWithoutCaseAndATotalOrder) {
    struct Case {
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"img2.jpg", "img10.jpg"},
        {"img9", "img10"},
        {"img1.jpg", "img1a.jpg"},
        {"apple.jpg", "Banana.jpg"},
        {"IMG_0009.JPG", "img_0010.jpg"},
        {"a2b3", "a2b10"},
        {"x99999999999999999999998", "x99999999999999999999999"},  // beyond 64 bits
        {"img01", "img1"},       // the same value: the bytes decide, so the order is total
        {"Img.jpg", "img.jpg"},  // the same letters: likewise
        {"a", "a1"},
        {"z.jpg", "\xC3\xA9t\xC3\xA9.jpg"},  // "été": bytes past ASCII after ASCII letters
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(listfile::natural_less(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(listfile::natural_less(c.after, c.before)) << c.after << " < " << c.before;
    }
    // A string is never less than itself, so equal names put neither one first.
    EXPECT_FALSE(listfile::natural_less("same", "same"));
}

TEST(NaturalOrder, AFoldersPicturesAreTheOnlyOnesPlayedInThatOrder) {
    // Only entries flagged true are pictures; the text file and the backup are flagged false.
    const std::vector<FolderFile> files = {
        {"img10.jpg", true}, {"notes.txt", false}, {"img2.jpg", true},
        {"Beach.png", true}, {"img1.jpg", true},   {"Vistarelle.bak", false},
    };
    // The two false entries are dropped and the rest sort naturally, ignoring case. So "Beach.png"
    // leads "img1.jpg", and "img2.jpg" comes before "img10.jpg".
    EXPECT_EQ(vistarelle::launcher::pictures_in_order(files),
              (std::vector<std::string>{"Beach.png", "img1.jpg", "img2.jpg", "img10.jpg"}));
}

// The choice, in words, for the table below.
std::string described(const PlayChoice& choice) {
    // Paths are joined with single spaces and no leading space: {"b.jpg", "a.jpg"} gives "b.jpg
    // a.jpg".
    const auto join = [](const std::vector<std::filesystem::path>& paths) {
        std::string text;
        for (const auto& path : paths) {
            text += (text.empty() ? "" : " ") + path.string();
        }
        return text;
    };
    // The alternatives are tried in turn. Anything that is not one of the first four is read as a
    // Refusal, and std::get throws if the variant holds some other type.
    if (const auto* use = std::get_if<UseFolder>(&choice)) {
        return "program folder " + use->folder.string();
    }
    if (const auto* folder = std::get_if<PlayFolder>(&choice)) {
        return "pictures of " + folder->folder.string();
    }
    if (const auto* list = std::get_if<UseList>(&choice)) {
        return "list " + list->list.string();
    }
    if (const auto* play = std::get_if<PlayPictures>(&choice)) {
        // The skipped part is added, after a comma, only when something was skipped.
        return "pictures " + join(play->pictures) +
               (play->skipped.empty() ? "" : ", skipping " + join(play->skipped));
    }
    return "refused: " + std::get<Refusal>(choice).message;
}

TEST(PlayChoice, WhatIsPlayedForTheNamesGiven) {
    using K = PathKind;
    struct Case {
        std::vector<NamedPath> named;
        std::string expected;
    };
    // Pictures keep the order they were named in, with b before a. A non-picture among pictures is
    // skipped, but alone it is refused. A missing name refuses even beside a picture. A folder or
    // list mixed with other names refuses, and these cases name the folder or list that comes
    // first.
    const std::vector<Case> cases = {
        {{{"show", K::folder_with_list}}, "program folder show"},
        {{{"trip", K::folder}}, "pictures of trip"},
        {{{"trip.lst", K::list_file}}, "list trip.lst"},
        {{{"a.jpg", K::picture}}, "pictures a.jpg"},
        {{{"b.jpg", K::picture}, {"a.jpg", K::picture}}, "pictures b.jpg a.jpg"},
        {{{"b.jpg", K::picture}, {"notes.txt", K::other_file}, {"a.jpg", K::picture}},
         "pictures b.jpg a.jpg, skipping notes.txt"},
        {{{"notes.txt", K::other_file}},
         "refused: notes.txt: neither a picture the viewer can decode nor a slide list"},
        {{{"n.txt", K::other_file}, {"m.txt", K::other_file}},
         "refused: none of the 2 files named is a picture the viewer can decode"},
        {{{"a.jpg", K::picture}, {"gone.jpg", K::missing}},
         "refused: gone.jpg: no such file or folder"},
        {{{"locked", K::unreadable}}, "refused: locked: cannot be read (permission denied)"},
        {{{"a.jpg", K::picture}, {"trip", K::folder}},
         "refused: trip: a folder or a slide list is played alone; several names must all be "
         "pictures"},
        {{{"show", K::folder_with_list}, {"trip", K::folder}},
         "refused: show: a folder or a slide list is played alone; several names must all be "
         "pictures"},
    };
    for (const Case& c : cases) {
        // described turns each choice into one line, so a mismatch prints both texts for
        // comparison.
        EXPECT_EQ(described(choose_what_to_play(c.named)), c.expected);
    }
}

}  // namespace
