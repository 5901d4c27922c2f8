/* The floor under loading a file: read it into fresh memory and count its
 * lines, on as many threads as the editor reads with, cut as the editor cuts.
 *
 *     parallel_read FILE      prints "N lines"
 *
 * As file/parallel_load.cpp does: a file of 8 MiB or more is cut into parts
 * of at least 4 MiB, four a thread on min(processors, 8) threads, each part
 * starting right after a line feed and taken by whichever thread is free;
 * a smaller file is read on this thread alone. Each part is read with pread,
 * 256 KiB at a time, into memory of its own that is kept until the end.
 *
 *   file     |<- part 0 ->|<- part 1 ->| ... |<- last part ->|
 *   threads   next free    next free          next free
 */
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { block = 256 << 10, most_threads = 8, parts_a_thread = 4 };
static const long long split_from = 8ll << 20, least_part = 4ll << 20;

struct part {
    long long from, to;
    long long lines;
    char *text;
};

static int fd;
static struct part *parts;
static unsigned part_count;
static atomic_uint next_part;

static void read_part(struct part *p) {
    p->text = malloc((size_t)(p->to - p->from) + 1);
    if (!p->text) {
        perror("malloc");
        exit(1);
    }
    for (long long at = p->from; at < p->to;) {
        size_t want = (size_t)(p->to - at < block ? p->to - at : block);
        char *into = p->text + (at - p->from);
        ssize_t n = pread(fd, into, want, (off_t)at);
        if (n <= 0) {
            perror("pread");
            exit(1);
        }
        for (char *c = into, *end = into + n; (c = memchr(c, '\n', (size_t)(end - c))); ++c)
            ++p->lines;
        at += n;
    }
}

static void *reader(void *unused) {
    (void)unused;
    for (unsigned i; (i = atomic_fetch_add(&next_part, 1)) < part_count;) read_part(&parts[i]);
    return NULL;
}

/* The offset right after the first line feed at or after from. */
static long long line_start_after(long long from, long long size) {
    static char window[64 << 10];
    while (from < size) {
        ssize_t n = pread(fd, window, sizeof window, (off_t)from);
        if (n <= 0) return size;
        char *lf = memchr(window, '\n', (size_t)n);
        if (lf) return from + (lf - window) + 1;
        from += n;
    }
    return size;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: parallel_read FILE\n");
        return 2;
    }
    fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    const long long size = st.st_size;
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    unsigned threads = processors < most_threads ? (unsigned)processors : most_threads;
    part_count = threads * parts_a_thread;
    if (size / least_part < part_count) part_count = (unsigned)(size / least_part);
    if (size < split_from || threads < 2 || part_count < 2) threads = part_count = 1;
    parts = calloc(part_count, sizeof *parts);
    for (unsigned i = 0; i < part_count; ++i) {
        long long at = size / part_count * i;
        parts[i].from = i == 0 ? 0 : line_start_after(at > parts[i - 1].from ? at : parts[i - 1].from, size);
        if (i > 0) parts[i - 1].to = parts[i].from;
    }
    parts[part_count - 1].to = size;

    pthread_t helpers[most_threads];
    if (threads == 1) {
        reader(NULL);
    } else {
        for (unsigned t = 0; t < threads; ++t) pthread_create(&helpers[t], NULL, reader, NULL);
        for (unsigned t = 0; t < threads; ++t) pthread_join(helpers[t], NULL);
    }
    long long lines = 0;
    for (unsigned i = 0; i < part_count; ++i) lines += parts[i].lines;
    printf("%lld lines\n", lines);
    return 0;
}
