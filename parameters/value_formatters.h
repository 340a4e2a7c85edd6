// The texts under the editor's knobs: each turns a display's value into what the user reads, writing at most
// 8 characters and the terminating zero for values in the display's range. Pure functions; any thread.
#pragma once

// The parameter value 0..1 as a whole percentage, truncated once a float's error is taken out (0.29 is 29%,
// 0.999 is 99%): 0% to 100%.
void percentStringConvert(float value, char* text);
// The Tune value 0..1 as cents, truncated toward zero once a float's error is taken out (0.51 is 2c, 0.4 is
// -20c): -100c to 100c.
void centsStringConvert(float value, char* text);
// The Transpose value 0..1 as the nearest whole semitone, a half step going up: b24, ..., 0, ..., #24.
void transposeStringConvert(float value, char* text);
// A linear gain as decibels with one decimal, both parts truncated toward zero; "-oo dB" at or below 1e-8.
void dbStringConvert(float value, char* text);
