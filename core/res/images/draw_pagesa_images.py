#!/usr/bin/env python3
"""Draws the header icons of the options pages in the style of draw_images.py:
277 (the view order: stacked rows with an arrow) and 280 (the general and
themes pages: a painter's palette). Run it from this folder."""

from draw_images import (BLUE, GREEN, NAVY, ORANGE, PURPLE, RED, WHITE, YELLOW, circle, line,
                         poly, rect, write_ico)

ICONS = {
    277: [rect(1.5, 2, 10, 4.5, NAVY), rect(1.5, 6.8, 10, 9.3, BLUE), rect(1.5, 11.6, 10, 14.1, NAVY),
          line(13, 3, 13, 13, 1.4, ORANGE), poly([(10.8, 10.5), (15.2, 10.5), (13, 14.5)], ORANGE)],
    280: [circle(8, 8, 6.8, ORANGE), circle(8, 8, 5.8, YELLOW), circle(10.5, 11, 1.8, WHITE),
          circle(5, 6, 1.3, RED), circle(8, 4, 1.3, GREEN), circle(11.2, 5.5, 1.3, BLUE),
          circle(4.8, 9.8, 1.3, PURPLE)],
}


def main():
    for res_id, shapes in ICONS.items():
        write_ico('icon%d.ico' % res_id, shapes)


if __name__ == '__main__':
    main()
