#pragma once

namespace tk::remoting {

// Keeps the buffers of large calls (packets, apply batches, reports: up to many MiB per frame, copied
// several times between socket, CBOR and values) in the heap once freed. Left to its defaults the C
// library maps each such buffer fresh and hands it back on release, so every large call pays a page
// fault per 4 KiB touched on both sides: a 1 MiB call cost tens of milliseconds against well under
// one for the same bytes echoed raw. Call once at the start of every program that makes or serves calls.
void keepLargeBuffersInHeap();

} // namespace tk::remoting
