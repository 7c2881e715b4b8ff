/* Frame counter: an LD_PRELOAD library that wraps glutSwapBuffers to count the
 * frames a GLUT program presents and the GL errors raised by them, without
 * changing the program. It asks glGetError after every swap.
 *
 * Environment:
 *   PLON_FRAME_COUNTER_FILE   where to write the counts (about 5 times a second
 *                             and at exit); written whole and renamed into place
 *   PLON_FRAME_COUNTER_T0_NS  wall-clock start in ns since the epoch, taken by
 *                             the launcher (date +%s%N); the time to the first
 *                             frame is measured from it
 *   PLON_FRAME_COUNTER_SWAPS_FILE  where to write the end of every swap, one
 *                             line each, in ns since the epoch (appended and
 *                             flushed as it happens), for rates over any span
 *   PLON_FRAME_COUNTER_ZERO_AT     under callgrind: zero the costs after frame N
 *   PLON_FRAME_COUNTER_EXIT_AFTER  dump callgrind's costs (if running under it)
 *                                  and end the process with status 0 after frame N
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <valgrind/callgrind.h>

typedef void (*SwapFunction)(void);
typedef unsigned int (*GetErrorFunction)(void);

static SwapFunction realSwapBuffers;
static GetErrorFunction glGetErrorFunction;

static const char* countsPath;
static FILE* swapsFile;
static long long startNs;               /* from PLON_FRAME_COUNTER_T0_NS, or load time */
static long long loadedNs;              /* when this library was loaded */
static unsigned long long frames;
static unsigned long long glErrors;
static unsigned int firstGlError;
static long long firstFrameNs = -1;     /* wall clock at the end of the first swap */
static long long lastWriteNs;
static unsigned long long zeroAt, exitAfter;

static const long long writeIntervalNs = 200000000;   /* 0.2 s */
static const int maxErrorsPerFrame = 64;               /* glGetError without a context must not spin */

/* ISO C has no cast from a data pointer to a function pointer: copy the bits. */
static void lookUp(void* handle, const char* name, void* functionPointer)
{
    void* symbol = dlsym(handle, name);
    memcpy(functionPointer, &symbol, sizeof symbol);
}

static long long clockNs(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}

static unsigned long long envNumber(const char* name)
{
    const char* value = getenv(name);
    return value ? strtoull(value, NULL, 10) : 0;
}

static void writeCounts(void)
{
    char tmpPath[4096];
    FILE* f;
    long long now = clockNs(CLOCK_REALTIME);
    if (countsPath == NULL)
        return;
    snprintf(tmpPath, sizeof tmpPath, "%s.tmp", countsPath);
    f = fopen(tmpPath, "w");
    if (f == NULL) {
        fprintf(stderr, "frame-counter: cannot write %s\n", tmpPath);
        countsPath = NULL;   /* say it once */
        return;
    }
    fprintf(f, "frames %llu\n", frames);
    fprintf(f, "gl_errors %llu\n", glErrors);
    fprintf(f, "first_gl_error 0x%04x\n", firstGlError);
    fprintf(f, "now_ns %lld\n", now);
    if (firstFrameNs >= 0)
        fprintf(f, "first_frame_ns %lld\n", firstFrameNs - startNs);
    fprintf(f, "loaded_ns %lld\n", loadedNs - startNs);
    fclose(f);
    if (rename(tmpPath, countsPath) != 0)
        fprintf(stderr, "frame-counter: cannot rename %s to %s\n", tmpPath, countsPath);
    lastWriteNs = now;
}

__attribute__((constructor)) static void frameCounterLoaded(void)
{
    loadedNs = clockNs(CLOCK_REALTIME);
    startNs = (long long)envNumber("PLON_FRAME_COUNTER_T0_NS");
    if (startNs == 0)
        startNs = loadedNs;
    countsPath = getenv("PLON_FRAME_COUNTER_FILE");
    zeroAt = envNumber("PLON_FRAME_COUNTER_ZERO_AT");
    exitAfter = envNumber("PLON_FRAME_COUNTER_EXIT_AFTER");
    if (getenv("PLON_FRAME_COUNTER_SWAPS_FILE") != NULL) {
        swapsFile = fopen(getenv("PLON_FRAME_COUNTER_SWAPS_FILE"), "a");
        if (swapsFile == NULL)
            fprintf(stderr, "frame-counter: cannot write %s\n", getenv("PLON_FRAME_COUNTER_SWAPS_FILE"));
    }
    writeCounts();
}

__attribute__((destructor)) static void frameCounterUnloaded(void)
{
    writeCounts();
}

static void countGlErrors(void)
{
    int i;
    if (glGetErrorFunction == NULL)
        lookUp(RTLD_DEFAULT, "glGetError", &glGetErrorFunction);
    if (glGetErrorFunction == NULL)
        return;
    for (i = 0; i < maxErrorsPerFrame; i++) {
        unsigned int error = glGetErrorFunction();
        if (error == 0)
            break;
        if (glErrors == 0)
            firstGlError = error;
        glErrors++;
    }
}

void glutSwapBuffers(void)
{
    if (realSwapBuffers == NULL) {
        lookUp(RTLD_NEXT, "glutSwapBuffers", &realSwapBuffers);
        if (realSwapBuffers == NULL) {
            fprintf(stderr, "frame-counter: no glutSwapBuffers after this library: %s\n", dlerror());
            exit(70);
        }
    }
    realSwapBuffers();
    frames++;
    if (swapsFile != NULL) {
        fprintf(swapsFile, "%lld\n", clockNs(CLOCK_REALTIME));
        fflush(swapsFile);
    }
    countGlErrors();

    if (firstFrameNs < 0) {
        firstFrameNs = clockNs(CLOCK_REALTIME);
        writeCounts();
    } else if (clockNs(CLOCK_REALTIME) - lastWriteNs >= writeIntervalNs) {
        writeCounts();
    }

    /* A window of whole frames for callgrind: everything between these two
     * points is frame work, none of it start-up or exit. */
    if (zeroAt != 0 && frames == zeroAt)
        CALLGRIND_ZERO_STATS;
    if (exitAfter != 0 && frames == exitAfter) {
        CALLGRIND_DUMP_STATS_AT("frame-counter window");
        exit(0);
    }
}
