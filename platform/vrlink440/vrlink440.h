#ifndef VRLINK440_H
#define VRLINK440_H

/* USB driver library of the instruments: libvrlink440.so.
 *
 * Devices are the entries of <root>/dev/vrlink440/ (root: $VQX_SYSROOT, default "/") that lead to
 * a character device, in name order; a device index counts from 0 in that order. The library is
 * loaded at run time; the loader resolves the five entry points by name. */

#ifdef __cplusplus
extern "C" {
#endif

#define VRLINK440_LIBRARY_NAME "libvrlink440.so"

/* Longest reply line that read64_usb writes, CR included; the NUL follows it. */
#define VRLINK440_REPLY_MAX 3615
/* Read time-out used when the caller passes 0 or less. */
#define VRLINK440_DEFAULT_TIMEOUT_MS 15000

/* Failure results (all negative). */
#define VRLINK440_E_NO_DEVICE (-1)  /* index out of range, or the device is not open here */
#define VRLINK440_E_BUSY (-2)       /* int_usb: the device is open already, here or elsewhere */
#define VRLINK440_E_FAILED (-3)     /* the system refused the open, or a bad argument */
#define VRLINK440_E_TIMEOUT (-4)    /* no complete reply, or the line took no bytes, in time */
#define VRLINK440_E_LINE_LOST (-5)  /* the device went away */
#define VRLINK440_E_OVERFLOW (-6)   /* read64_usb: the reply is longer than VRLINK440_REPLY_MAX */

/* Number of devices attached (0 when none). */
int get_num(void);
/* Opens device `index` for this process: 0, or a failure. */
int int_usb(int index);
/* Closes device `index`: 0, or VRLINK440_E_NO_DEVICE when it was not open. */
int end_usb(int index);
/* Writes textLength bytes of text; `length` is reserved (callers pass 0). The number of bytes
 * written, or a failure. */
int write64_usb(int index, const char* text, int length, int textLength);
/* Reads one reply line, CR included, into buffer and ends it with NUL; the buffer must hold
 * VRLINK440_REPLY_MAX + 1 bytes. `count` is reserved. The line's length, or a failure; bytes
 * after the line, and a partial line at a time-out, are kept for the next read. */
int read64_usb(int index, char* buffer, int timeoutMs, int count);

typedef int (*vrlink440_get_num_fn)(void);
typedef int (*vrlink440_int_usb_fn)(int);
typedef int (*vrlink440_end_usb_fn)(int);
typedef int (*vrlink440_write64_usb_fn)(int, const char*, int, int);
typedef int (*vrlink440_read64_usb_fn)(int, char*, int, int);

#ifdef __cplusplus
}
#endif

#endif
