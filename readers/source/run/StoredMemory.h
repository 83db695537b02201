// The bytes a run has stored, in pages shared between the paths a branch splits: a path copies a page
// only when it stores to it, so that a split costs a few pointers however much RAM the code cleared,
// and the whole is hashed as it changes, so that a path that comes back as it was is seen at once.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class StoredMemory
{
public:
    struct Byte
    {
        std::uint8_t bits = 0;
        std::uint8_t known = 0; // a mask of the bits known
        int origin = 0;         // where the unknown bits come from
    };

    // The byte stored at `address`; false when nothing was stored there.
    bool Find(std::uint32_t address, Byte& byte) const
    {
        const auto page = m_pages.find(address >> PAGE_BITS);
        if (page == m_pages.end())
            return false;
        const std::uint32_t offset = address & PAGE_MASK;
        if (!page->second->present[offset])
            return false;
        byte = page->second->bytes[offset];
        return true;
    }

    void Store(std::uint32_t address, const Byte& byte)
    {
        std::shared_ptr<Page>& page = m_pages[address >> PAGE_BITS];
        if (!page)
            page = std::make_shared<Page>();
        else if (page.use_count() > 1)
            page = std::make_shared<Page>(*page);
        const std::uint32_t offset = address & PAGE_MASK;
        if (page->present[offset])
            m_hash ^= Mix(address, page->bytes[offset]);
        page->present[offset] = true;
        page->bytes[offset] = byte;
        m_hash ^= Mix(address, byte);
    }

    std::uint64_t Hash() const { return m_hash; }

private:
    static constexpr unsigned PAGE_BITS = 8;
    static constexpr std::uint32_t PAGE_MASK = (1u << PAGE_BITS) - 1;

    struct Page
    {
        std::array<Byte, 1u << PAGE_BITS> bytes{};
        std::array<bool, 1u << PAGE_BITS> present{};
    };

    static std::uint64_t Mix(std::uint32_t address, const Byte& byte)
    {
        std::uint64_t x = std::uint64_t{address} << 16 | std::uint64_t{static_cast<std::uint8_t>(byte.bits & byte.known)} << 8 |
                          byte.known;
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        return x ^ (x >> 33);
    }

    std::map<std::uint32_t, std::shared_ptr<Page>> m_pages;
    std::uint64_t m_hash = 0;
};
