#pragma once

/* EQ response math behind the curve view: pixel <-> value positions of the plot area and the
 * magnitude response of EQ bands and of the high- and low-pass filters, as biquads at 48 kHz.
 * Frequencies in hertz, band gain in decibels, plain Q; gain results in hundredths of a dB.
 * The plot size and gain range set here are the library's one shared state; call from the UI
 * thread only. No function allocates or reports errors. */

/* A C header: C's own <stdint.h>, not <cstdint>. */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers) */

#ifdef __cplusplus
extern "C" {
#endif

void eq_set_wh(double w, double h);
void eq_set_gain_range(double min, double max);

double eq_get_x_from_value(double freq);
double eq_get_value_from_x(double x);
double eq_get_y_from_value(double gain);
double eq_get_value_from_y(double y);

/* eq_type 0 peaking, 1 low shelf, 2 high shelf; any other type gives 0. */
int32_t get_gain_value(double freq_x, double f, double db, double q, int32_t eq_type);
int32_t get_high_gain_value(double x, double f, int32_t is_sub, int32_t hpf_slope);
int32_t get_low_gain_value(double x, double f, int32_t is_sub, int32_t lpf_slope);

#ifdef __cplusplus
}
#endif
