/*
 * Builds the reply assembler for one framing inside a variant and keeps a base pointer to the
 * active alternative. Callers then reach Feed and Frame through one interface with no heap
 * allocation.
 */
#include "modbus/FramingAssembler.h"

namespace mbus {

FramingAssembler::FramingAssembler(Framing framing, const Request& request, ReplyTarget target)
    : held_(Choose(framing, request, target)),
      assembler_(std::visit([](ReplyAssembler& chosen) { return &chosen; }, held_))
{}

FramingAssembler::Held FramingAssembler::Choose(Framing framing, const Request& request, ReplyTarget target)
{
    switch (framing) {
    case Framing::Ascii:
        return Held(std::in_place_type<AsciiAssembler>, request, target);
    case Framing::Tcp:
        return Held(std::in_place_type<TcpAssembler>, request, target);
    case Framing::Rtu:
        // Rtu, and any value not listed, falls through to the RTU assembler.
        break;
    }
    return Held(std::in_place_type<RtuAssembler>, request, target);
}

}  // namespace mbus
