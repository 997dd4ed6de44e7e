#pragma once
#include <vector>

// A few file descriptors held in reserve (on the null device), given back
// while a message is shown and taken again afterwards. A message box needs
// descriptors of its own (the window's shared-memory image, its icon, a
// font file); when the program has run out of them, as a save that failed
// for lack of them reports, the box would otherwise show up empty.
// Nothing is held on systems without such descriptors.
class DescriptorReserve {
public:
    static constexpr int Size = 16;

    DescriptorReserve();
    ~DescriptorReserve();
    DescriptorReserve(const DescriptorReserve &) = delete;
    DescriptorReserve &operator=(const DescriptorReserve &) = delete;

    // How many are held now.
    int held() const { return int(m_held.size()); }

    // Gives the reserve back for as long as it lives, then takes it again
    // (as much as can be had).
    class Release {
    public:
        explicit Release(DescriptorReserve &reserve) : m_reserve(reserve) { m_reserve.giveBack(); }
        ~Release() { m_reserve.take(); }
        Release(const Release &) = delete;
        Release &operator=(const Release &) = delete;

    private:
        DescriptorReserve &m_reserve;
    };

private:
    void take();
    void giveBack();

    std::vector<int> m_held;
};
