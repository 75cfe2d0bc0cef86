#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Tests of unreadable and unwritable folders also run as root, who may read
// and write whatever the permission bits say. While this object lives, the
// calling thread (capabilities are a thread's own) works without the powers
// that override them; they stay permitted and come back at the end.
class WithoutFilePowers {
public:
    WithoutFilePowers()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_before[0], m_before[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFilePowers()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_before);
    }
    WithoutFilePowers(const WithoutFilePowers&) = delete;
    WithoutFilePowers& operator=(const WithoutFilePowers&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_before[2]{};
    bool m_lowered = false;
};
