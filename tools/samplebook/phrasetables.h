#pragma once

#include <span>

// The words and sentences the sample book is composed from. Slots in braces are filled by the
// composer: {T} the section's theme, {U} a second theme, {V} a virtue, {W} a person, {D} a deed,
// {S} a saying. Nothing outside {T} and {U} may name the six key themes, so that which sections
// mention them stays under the composer's control.
namespace PhraseTables {
using Table = std::span<const char *const>;

struct RareWord
{
    const char *word;
    Table sentences;
};

Table keyThemes();
Table otherThemes();
Table virtues();
// Each setting is a list of scene sentences from one place: a garden, a river, the heart.
std::span<const Table> settings();
Table bridges();
Table reflections();
Table musings(); // reflections that name no theme, to keep the theme from sounding in every sentence
Table pairings();
Table questions();
Table anecdotes();
Table people();
Table deeds();
Table sayings();
Table petitionOpenings();
Table petitions();
Table closings();
Table aphorisms();
Table thanksgivings();
Table litanyNeeds();
Table litanyPeople();
Table accentedStories();
std::span<const RareWord> rareWords();
Table longOpening();
Table longTransitions();
}
