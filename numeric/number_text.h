// The number format of a host's parameter texts: eight characters counting sign and point, and its decibel form.
// The VST 2 layer's text tools (AudioEffect::float2string and dB2string) are these; every other layer calls them
// here. Pure functions; any thread.
#pragma once

// `value` in eight characters counting sign and point, fraction digits cut rather than rounded (25 -> 25.00000,
// -6.0206 -> -6.02059, 100 -> 100.0000); " Huge!  " beyond -9,999,999 or 99,999,999. At most 12 characters and the
// terminating zero.
void float2string(float value, char* text);
// 20 log10(value) in the same format; "  -oo   " for a value of 0 or less.
void dB2string(float value, char* text);
