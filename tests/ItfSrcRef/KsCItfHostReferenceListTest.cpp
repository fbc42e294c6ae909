// The source reference server's record of every host reference it made: kept as distances, it
// must give back each reference exactly, in order, whatever the distances are.
#include "ItfSrcRef/KsCItfHostReferenceList.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfTestSupport.h"
#include "KsCHostSrcRefServer.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace {

class KsCItfHostReferenceListTest : public ItfHostTest {};

std::vector<const KsCInternalSrcRef*> readBack(const KsCItfHostReferenceList& list) {
    std::vector<const KsCInternalSrcRef*> out;
    list.forEach([&](KsCInternalSrcRef* reference) { out.push_back(reference); });
    return out;
}

TEST_F(KsCItfHostReferenceListTest, GivesBackEveryAddressInOrder) {
    const std::uintptr_t top = std::numeric_limits<std::uintptr_t>::max();
    // Neighbours, the same twice, steps back, jumps across the address space both ways, the
    // ends of it, and distances at the edges of one, two and nine bytes.
    const std::uintptr_t addresses[] = {0x7f0000001000,
                                        0x7f0000001010,
                                        0x7f0000001010,
                                        0x7f0000000ff0,
                                        0x1000,
                                        0x7fffffffffff,
                                        0,
                                        top,
                                        16,
                                        16 + 63,
                                        16 + 63 - 64,
                                        16 + 63 - 64 + 8191,
                                        top - 7,
                                        0x55aa0000,
                                        0x55aa0000 + 1};
    KsCItfHostReferenceList list;
    std::vector<const KsCInternalSrcRef*> expected;
    for (std::uintptr_t address : addresses) {
        auto* reference = reinterpret_cast<const KsCInternalSrcRef*>(address);
        list.push_back(reference);
        expected.push_back(reference);
    }
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_EQ(readBack(list), expected);
}

TEST_F(KsCItfHostReferenceListTest, TheServerRecordsEachReferenceItMade) {
    KsCHostSrcRefServer hostSrcRefs;
    KsCItfSrcRefServer server;
    KsCItfFactory factory;
    server.init(&hostSrcRefs);
    std::vector<const KsCInternalSrcRef*> made;
    for (int i = 0; i < 3000; ++i) {
        KsCItfSrcRef* position = factory.createSrcRef();
        position->setFileName("m", factory);
        position->setLine(1 + i / 3);
        position->setColumn(i % 7);
        position->setToken("t", factory);
        made.push_back(server.getHostSrcRef(position));
    }
    ASSERT_EQ(server.hostReferenceCount(), made.size());
    std::vector<const KsCInternalSrcRef*> recorded;
    server.forEachHostReference([&](KsCInternalSrcRef* r) { recorded.push_back(r); });
    EXPECT_EQ(recorded, made);
    EXPECT_EQ(hostSrcRefs.size(), made.size());
    factory.exit();
    server.exit();
}

} // namespace
