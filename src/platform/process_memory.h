#pragma once
// How this process takes its memory from the system.

namespace zelm {

// Where the system allows, the heap grows in large steps backed by large
// (2 MB) pages: a load then touches a few pages instead of thousands of
// 4 KB ones, each of which costs a fault. Call first thing in main, before
// any thread starts; elsewhere it does nothing.
void preferLargeMemoryPages();

// Every thread allocates from that one heap: a thread that reads an image
// while another starts the toolkit then takes memory that is there already,
// in large pages, instead of growing a heap of its own in small ones. Call
// right after preferLargeMemoryPages, before any thread starts.
void shareOneHeapAmongThreads();

// True in builds that check at exit that every allocation was freed
// (AddressSanitizer's leak check): there nothing is left to the ending
// process, and the heap is the sanitizer's own.
bool exitChecksForLeaks();

}  // namespace zelm
