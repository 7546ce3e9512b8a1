#pragma once

// What a sound says to an operator who is not looking at the screen.
enum class SoundCue {
    LetterA, // a key the answer box took: one pitch per letter
    LetterB,
    LetterC,
    LetterD,
    Dropped,       // a key the answer box did not take: the low buzz
    Recorded,      // Enter recorded answers: a rising two-note chord
    Held,          // the save failed and the answers are held: a falling two-note tone
    StackComplete, // the stack of sheets has all its answers: three rising notes
    StackOver,     // a key beyond the stack's size: three short beeps
    DialogOpened,  // the keys now go to a dialog (the key, the stack's size): a low rising fifth
    Matched,       // a sheet of the second pass matches the first: a short high tick
    Mismatched,    // a sheet of the second pass does not match: two low notes, key it again
    FifthItem,     // keying a sheet whole: the fifth item of a group, a high note of its own
    Blank,         // keying a sheet whole: Space, an item left 未作答, a soft low tick
};

// The cue of answer letter (A to D, as the answer box maps it).
SoundCue LetterCue(char letter);
