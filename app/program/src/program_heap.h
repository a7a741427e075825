#pragma once
// How the program's memory is taken from the system. A page of memory that the process
// touches for the first time costs a page fault; start-up alone touches some thirty
// megabytes (the libraries' data, the configuration document, the windows and their
// pictures), and on a virtual machine a fault costs tens of microseconds.
namespace drev::program {

// Called once, first thing in the program (before the application object): the heap
// grows in large steps that the system may back with huge pages (2 MiB, one fault where
// small pages take 512), large blocks (window pictures) come from that heap instead of
// mappings of their own that are given back and faulted in again, and freed memory is
// kept for the next use. Does nothing where the allocator is replaced (sanitizers) or
// the system offers no huge pages.
void PrepareProgramHeap();

}  // namespace drev::program
