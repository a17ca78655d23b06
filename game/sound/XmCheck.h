// The check an extended module (XM) passes before the module player loads
// it. The player trusts a few things in such a file and reads past its own
// arrays when they are wrong: an envelope's sustain point or loop start
// beyond the envelope's points, the envelope position effect (Lxx) beyond
// the 32 points an envelope can hold, and, in a module with envelopes, a
// note on an instrument that has no sample for it (the voice keeps the
// envelopes of the instrument before and starts them over the new one's
// points, of which it has none). The check walks the file as its layout
// says (header, patterns, instruments with their sample headers), refuses
// a layout the player would walk differently, and then looks at those
// fields where the player finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the player may load the bytes, else what is wrong with them
// ("instrument 2: volume envelope sustain point 255 past its 3 points").
// Bytes that are no extended module, or one of a version the player does
// not read, pass: the player refuses them itself.
std::string XmModuleFault(const uint8_t* data, size_t size);
