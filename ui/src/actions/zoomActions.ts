import { ZOOM_MAX, ZOOM_MIN } from '../stores/editorStore';
import type { Action } from './types';

export const ZOOM_STEP = 10;
export const ZOOM_DEFAULT = 100;

export const zoomedIn = (zoom: number): number => Math.min(ZOOM_MAX, zoom + ZOOM_STEP);
export const zoomedOut = (zoom: number): number => Math.max(ZOOM_MIN, zoom - ZOOM_STEP);

export const zoomActions: Action[] = [
  { name: 'zoomIn', perform: ({ editor }) => editor.getState().setZoom(zoomedIn(editor.getState().zoom)) },
  { name: 'zoomOut', perform: ({ editor }) => editor.getState().setZoom(zoomedOut(editor.getState().zoom)) },
  { name: 'resetZoom', perform: ({ editor }) => editor.getState().setZoom(ZOOM_DEFAULT) },
];
