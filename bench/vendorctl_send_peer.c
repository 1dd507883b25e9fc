/* The peer of bench/vendorctl_send.sh: what `vendorctl send 134` does, in plain C.
 * Connects to the daemon's socket, writes the frame vendorctl writes for message 134
 * (serial 1, wanting a reply, the dictionary {"0": 134}), reads the reply frame and
 * prints its "0" as vendorctl prints it.
 *
 *   vendorctl_send_peer SOCKET      the round trip; status 0 when the reply came
 *   vendorctl_send_peer --frame     prints the frame's bytes in hex, one line
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

/* u32 length · u64 serial · u64 reply-to · u8 flags · u16 descriptors · the value:
 * a dictionary (8) of one entry, the key "0" and the integer (3) 134, little-endian. */
static const unsigned char frame[] = {
    0x26, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    1,
    0, 0,
    8, 1, 0, 0, 0,
    1, 0, 0, 0, '0',
    3, 0x86, 0, 0, 0, 0, 0, 0, 0,
};

enum { headerLength = 4 + 8 + 8 + 1 + 2 };

static int readAll(int fd, unsigned char* into, size_t length) {
    while (length > 0) {
        ssize_t got = read(fd, into, length);
        if (got <= 0) return -1;
        into += got;
        length -= (size_t)got;
    }
    return 0;
}

static uint64_t little64(const unsigned char* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--frame") == 0) {
        for (size_t i = 0; i < sizeof frame; ++i) printf("%02x", frame[i]);
        printf("\n");
        return 0;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: vendorctl_send_peer SOCKET | --frame\n");
        return 2;
    }
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (strlen(argv[1]) >= sizeof address.sun_path) {
        fprintf(stderr, "vendorctl_send_peer: the socket path is too long\n");
        return 2;
    }
    strcpy(address.sun_path, argv[1]);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof address) != 0) {
        perror("vendorctl_send_peer: connect");
        return 1;
    }
    if (send(fd, frame, sizeof frame, MSG_NOSIGNAL) != (ssize_t)sizeof frame) {
        perror("vendorctl_send_peer: send");
        return 1;
    }
    unsigned char reply[256];
    if (readAll(fd, reply, 4) != 0) {
        fprintf(stderr, "vendorctl_send_peer: no reply\n");
        return 1;
    }
    uint32_t length = reply[0] | reply[1] << 8 | reply[2] << 16 | (uint32_t)reply[3] << 24;
    if (length + 4 > sizeof reply || length < headerLength - 4 || readAll(fd, reply + 4, length) != 0) {
        fprintf(stderr, "vendorctl_send_peer: a malformed reply\n");
        return 1;
    }
    close(fd);
    /* The reply to serial 1 whose dictionary's first entry is "0" and a boolean. */
    const unsigned char* value = reply + headerLength;
    size_t valueLength = length + 4 - headerLength;
    if (little64(reply + 12) != 1 || valueLength < 11 || value[0] != 8 || value[5] != 1 || value[9] != '0' ||
        (value[10] != 1 && value[10] != 2)) {
        fprintf(stderr, "vendorctl_send_peer: the reply is not the answer to message 134\n");
        return 1;
    }
    printf("reply: {\n    0 = %d;\n}\n", value[10] == 2);
    return 0;
}
