// The base's text tools for parameter displays are the number format of numeric/, under the names a VST 2
// effect calls them by.
#include "audioeffect.h"
#include "number_text.h"

void AudioEffect::dB2string(float value, char* text) { ::dB2string(value, text); }

void AudioEffect::float2string(float value, char* text) { ::float2string(value, text); }
